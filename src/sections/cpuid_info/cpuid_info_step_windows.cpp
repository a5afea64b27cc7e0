/*
 * Runs the CPUID section on the real processor only when testprocessor is set, and writes the kept
 * records, or null, as the "cpuid" JSON member.
 */
#include "cpuid_info_step.h"

#include "../../sysinfo/processor_windows.h"
#include "cpuid_info_json.h"

std::vector<CpuidRecord> report_cpuid_info(ReportRun& run) {
    std::vector<CpuidRecord> records;
    if (run.config->testprocessor) report_cpuid_section(real_processor_port(), &records);
    return records;
}

void cpuid_info_json_member(JsonStream* json, const ReportRun& run, const std::vector<CpuidRecord>& records) {
    json_stream_member(json, "cpuid",
                       run.config->testprocessor
                           ? cpuid_json(records.data(), static_cast<std::int32_t>(records.size() * sizeof(CpuidRecord)))
                           : Json(nullptr));
}
