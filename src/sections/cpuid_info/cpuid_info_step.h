#pragma once

#include <vector>

#include "../../driver/report_run.h"
#include "cpuid_dump.h"

// "CPUID info" with testprocessor=1; the records printed, for the JSON.
std::vector<CpuidRecord> report_cpuid_info(ReportRun& run);

// The "cpuid" member: the records with testprocessor=1, else null.
void cpuid_info_json_member(JsonStream* json, const ReportRun& run, const std::vector<CpuidRecord>& records);
