#pragma once

#include <cstdint>

// One CPUID answer: the registers that one CPUID instruction leaves.
struct CpuidRegisters {
    std::uint32_t eax = 0;
    std::uint32_t ebx = 0;
    std::uint32_t ecx = 0;
    std::uint32_t edx = 0;
};

// The processor and the clocks as the summary and the dump see them. The
// Windows layer fills it with the real instructions and calls
// (real_processor_port); tests give a processor and clocks of their own.
struct ProcessorPort {
    bool (*is_cpuid_available)();
    void (*cpuid_query)(std::uint32_t leaf, CpuidRegisters* out);
    std::uint64_t (*read_time_stamp_counter)();
    void (*sleep_ms)(std::uint32_t ms);
    // Both report false when the platform cannot give the value.
    bool (*query_performance_frequency)(std::int64_t* out);
    bool (*query_performance_counter)(std::int64_t* out);
};

// Whether the processor has a time-stamp counter (CPUID leaf 1, EDX bit 4).
bool has_time_stamp_counter(const ProcessorPort& cpu);

// Processor clock in MHz, counted in time-stamp cycles over a tenth of a
// second of the performance counter; 0 when that counter cannot be read.
std::int32_t estimate_clock_mhz(const ProcessorPort& cpu);
