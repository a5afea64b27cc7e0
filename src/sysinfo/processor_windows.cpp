// The real processor and clocks behind ProcessorPort.
#include <windows.h>
#include <cpuid.h>
#include <x86intrin.h>

#include "processor_windows.h"

bool is_cpuid_available() {
#ifdef _WIN64
    return true;  // every x64 processor has it
#else
    // The instruction exists when the ID flag (bit 21) of EFLAGS can be flipped.
    std::uint32_t original, flipped;
    __asm__ volatile(
        "pushfl\n\t"
        "popl %0\n\t"
        "movl %0, %1\n\t"
        "xorl $0x200000, %1\n\t"
        "pushl %1\n\t"
        "popfl\n\t"
        "pushfl\n\t"
        "popl %1\n\t"
        "pushl %0\n\t"
        "popfl\n\t"
        : "=&r"(original), "=&r"(flipped)
        :
        : "cc");
    return ((original ^ flipped) & 0x200000u) != 0;
#endif
}

void cpuid_query(std::uint32_t leaf, CpuidRegisters* out) {
    // The sub-leaf register holds the leaf number, in both programs.
    unsigned a, b, c, d;
    __cpuid_count(leaf, leaf, a, b, c, d);
    *out = CpuidRegisters{a, b, c, d};
}

namespace {

std::uint64_t read_time_stamp_counter() { return __rdtsc(); }
void sleep_ms(std::uint32_t ms) { Sleep(ms); }

bool query_performance_frequency(std::int64_t* out) {
    LARGE_INTEGER value;
    if (!QueryPerformanceFrequency(&value)) return false;
    *out = value.QuadPart;
    return true;
}

bool query_performance_counter(std::int64_t* out) {
    LARGE_INTEGER value;
    if (!QueryPerformanceCounter(&value)) return false;
    *out = value.QuadPart;
    return true;
}

}  // namespace

const ProcessorPort& real_processor_port() {
    static const ProcessorPort port{is_cpuid_available,      cpuid_query,
                                    read_time_stamp_counter, sleep_ms,
                                    query_performance_frequency, query_performance_counter};
    return port;
}
