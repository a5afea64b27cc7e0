#pragma once

#include "processor_port.h"

// Whether the processor offers CPUID (always in the 64-bit program; the
// EFLAGS ID-flag test in the 32-bit one).
bool is_cpuid_available();
// Executes CPUID once for leaf, with the sub-leaf register set to the leaf.
void cpuid_query(std::uint32_t leaf, CpuidRegisters* out);

// The real instructions and clocks.
const ProcessorPort& real_processor_port();
