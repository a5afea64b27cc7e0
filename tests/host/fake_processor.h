#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sysinfo/processor_port.h"

// A processor of the test's own: fixed answers per leaf, optional queues of
// answers for leaves that answer differently each time, and clocks that the
// test drives. One at a time (the port takes plain function pointers).
struct FakeProcessor {
    bool has_cpuid = true;
    std::map<std::uint32_t, CpuidRegisters> leaves;
    std::map<std::uint32_t, std::vector<CpuidRegisters>> sequences;  // consumed first
    std::vector<std::uint32_t> asked;

    std::uint64_t tsc = 0;
    std::uint64_t tsc_per_counter_tick = 0;
    std::int64_t frequency = 10000000;
    bool frequency_ok = true;
    std::int64_t counter = 0;
    std::int64_t counter_step = 1000;
    int counter_reads_before_failure = -1;  // -1: never fails

    static FakeProcessor* current;
    ProcessorPort port();
};
