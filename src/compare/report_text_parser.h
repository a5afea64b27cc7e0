#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report_record.h"

// Reads a text report (wzresult.txt, CR LF or LF line ends) into the record.
// False, with the reason in *error, when the text is no report at all (its
// first line is not the tool's line). Past that line nothing is refused: a
// line the reader does not know lands in other_lines, so no line of a
// damaged report is silently lost.
bool parse_report_text(std::string_view text, ReportRecord* report, std::string* error);

// The same for a report whose lines come one at a time from `next` (the
// next line without its end, false at the end), so that it need not be
// held whole.
bool parse_report_lines(const std::function<bool(std::string*)>& next, ReportRecord* report, std::string* error);

// Whether the text begins as a text report does.
bool looks_like_report_text(std::string_view text);
