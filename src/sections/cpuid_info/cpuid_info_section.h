#pragma once

#include <string>
#include <vector>

#include "../../compare/report_section.h"
#include "cpuid_info_read_back.h"

// "CPUID info" as the comparer reads it.
const ReportSection& cpuid_info_section();

// The lines of a CPUID dump, as the report prints them.
std::vector<CpuidLine> parse_cpuid_dump(const std::vector<std::string>& lines);

// The CPUID registers with the core's own bits (APIC and core IDs, the core
// type of a hybrid processor) cleared.
CpuidLine without_core_bits(const CpuidLine& line);
