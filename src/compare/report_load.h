#pragma once

#include <string>
#include <string_view>

#include "report_record.h"

// Reads a report of either kind: the JSON report or the text report. False,
// with the reason in *error, for anything else.
bool load_report(std::string_view bytes, ReportRecord* report, std::string* error);
