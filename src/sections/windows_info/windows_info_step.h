#pragma once

#include "../../driver/report_run.h"
#include "system_summary.h"

// The system summary, gathered in every run (the devices' part needs the
// major version), "Windows info" with testprocessor=1.
SystemSummary report_windows_info(ReportRun& run);

// The "system" member: the summary with testprocessor=1, else null.
void windows_info_json_member(JsonStream* json, const ReportRun& run, const SystemSummary& summary);
