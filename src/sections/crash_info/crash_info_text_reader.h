#pragma once

#include <string_view>

#include "../../compare/text_section_reader.h"

inline constexpr std::string_view CRASH_INFO_HEADING = "Crash info";

// The "Crash info" lines of a text report into report->crashes.
void read_crash_info_text(TextReportPlace* place, ReportRecord* report);
