#pragma once

struct ReportRun;

// crashes=1: the "Crash info" section, and "crashes" in the JSON. Nothing
// at all without the switch; the faulting module's line asks what the run's
// file checks ask (hashes, signatures).
void report_crash_info(ReportRun& run);
