/*
 * Gathers the summary in every run, but prints it, or writes it into the JSON, only when
 * testprocessor is set; otherwise the "system" member is null.
 */
#include "windows_info_step.h"

#include "windows_info_json.h"

SystemSummary report_windows_info(ReportRun& run) {
    SystemSummary summary;
    get_system_summary(&summary);
    if (run.config->testprocessor) print_windows_info(summary);
    return summary;
}

void windows_info_json_member(JsonStream* json, const ReportRun& run, const SystemSummary& summary) {
    json_stream_member(json, "system", run.config->testprocessor ? system_json(summary) : Json(nullptr));
}
