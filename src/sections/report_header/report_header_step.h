#pragma once

#include "../../driver/report_run.h"

// The report's head: the tool line, the WoW64 line, the creation time, the
// redacted line with redact=1 and the machine's identity with identity=1;
// in the JSON the document's first members.
void report_header(ReportRun& run);
