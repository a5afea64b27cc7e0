#pragma once

#include "../../compare/report_section.h"

// The report's head as the comparer reads it: the tool line, the WoW64
// line, the creation time, the redacted line, identity=1's machine, and the
// report as a whole: its outcome and the lines that fit nowhere.
const ReportSection& report_header_section();
