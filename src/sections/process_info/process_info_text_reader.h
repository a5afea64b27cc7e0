#pragma once

#include "../../compare/text_section_reader.h"

// "Process info" read from the text report into report->processes.
void read_process_info_text(TextReportPlace* place, ReportRecord* report);

inline constexpr std::string_view PROCESS_INFO_HEADING = "Process info";
