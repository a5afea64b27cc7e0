#pragma once

#include "../../compare/report_section.h"

// "Windows info" as the comparer reads it: the OS, processor and memory lines.
const ReportSection& windows_info_section();
