#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../../sysinfo/processor_port.h"

// One CPUID answer with the leaf that was asked; records lie back to back,
// 20 bytes each.
struct CpuidRecord {
    std::uint32_t leaf;
    std::uint32_t eax;
    std::uint32_t ebx;
    std::uint32_t ecx;
    std::uint32_t edx;
};
static_assert(sizeof(CpuidRecord) == 20);

// Asks the processor for every standard leaf (leaf 2 as often as it says),
// every extended leaf and every leaf from 0x80860000. *records receives a
// malloc'ed array (or null) and *size its size in bytes. Never writes more
// records than it counted, whatever the processor answers the second time.
void collect_cpuid(const ProcessorPort& cpu, CpuidRecord** records, std::int32_t* size);

// One line per record; the name-text leaves are gathered into one line.
std::string cpuid_dump_text(const CpuidRecord* records, std::int32_t size);

// Prints cpuid_dump_text.
void print_cpuid(const CpuidRecord* records, std::int32_t size);

// The "CPUID info" section: the heading, then the dump and an empty line
// when the processor's answers could be collected. The records printed are
// left in *kept when it is given.
void report_cpuid_section(const ProcessorPort& cpu, std::vector<CpuidRecord>* kept = nullptr);
