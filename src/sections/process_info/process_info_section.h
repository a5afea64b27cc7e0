#pragma once

#include "../../compare/report_section.h"

// "Process info" ([processes]) as the comparer reads it.
const ReportSection& process_info_section();
