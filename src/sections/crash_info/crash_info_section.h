#pragma once

#include "../../compare/report_section.h"

// "Crash info" (crashes=1) as the comparer reads it.
const ReportSection& crash_info_section();
