#pragma once

#include "../../compare/report_section.h"

// "Installed programs" (installed=1) as the comparer reads it.
const ReportSection& installed_programs_section();
