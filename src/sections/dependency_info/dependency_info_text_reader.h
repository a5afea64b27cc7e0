#pragma once

#include "../../compare/text_section_reader.h"

// Reads the section's lines at the place, when its heading stands there.
void read_dependency_info_text(TextReportPlace* place, ReportRecord* report);
