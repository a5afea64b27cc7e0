#include "processor_port.h"

bool has_time_stamp_counter(const ProcessorPort& cpu) {
    if (!cpu.is_cpuid_available()) return false;
    CpuidRegisters r;
    cpu.cpuid_query(0, &r);
    if (r.eax == 0) return false;
    cpu.cpuid_query(1, &r);
    return (r.edx & 0x10) != 0;
}

std::int32_t estimate_clock_mhz(const ProcessorPort& cpu) {
    cpu.sleep_ms(10);
    std::int64_t frequency = 0;
    if (!cpu.query_performance_frequency(&frequency)) frequency = 1;
    std::uint64_t start_cycles = cpu.read_time_stamp_counter();
    std::int64_t start = 0;
    if (!cpu.query_performance_counter(&start)) start = 0;
    std::int64_t end_mark = start + (frequency * 100000) / 1000000;
    // Poll without sleeping until the counter has passed the end mark. A
    // counter that cannot be read ends the wait and leaves no estimate.
    for (std::int64_t now = start; now <= end_mark;) {
        if (!cpu.query_performance_counter(&now)) return 0;
    }
    std::uint64_t end_cycles = cpu.read_time_stamp_counter();
    return static_cast<std::int32_t>(static_cast<std::int64_t>(end_cycles - start_cycles) / 100000);
}
