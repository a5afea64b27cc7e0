#pragma once

#include <string_view>

#include "../../compare/report_section.h"
#include "system_details_read_back.h"

// "System details" (systemdetails=1) as the comparer reads it.
const ReportSection& system_details_section();

// One line of the section, "LABEL    : value" with the label in a field
// of 9. False for a line of another shape.
bool read_system_fact(std::string_view line, SystemDetailsRecord* details);
