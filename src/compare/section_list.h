#pragma once

#include <vector>

#include "report_section.h"

// Every section of the report, in the report's order.
const std::vector<const ReportSection*>& report_sections();
