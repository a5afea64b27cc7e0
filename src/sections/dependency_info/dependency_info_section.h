#pragma once

#include "../../compare/report_section.h"

// "Dependency info" ([dependencies]) as the comparer reads it.
const ReportSection& dependency_info_section();
