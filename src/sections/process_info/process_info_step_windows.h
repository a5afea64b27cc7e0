#pragma once


struct ReportRun;

// [processes]: the "Process info" section, and "processes" in the JSON.
// Nothing at all without patterns; each module's line asks what the run's
// file checks ask (hashes, signatures).
void report_process_info(ReportRun& run);
