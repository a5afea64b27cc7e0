#pragma once

#include <string>
#include <string_view>

#include "report_record.h"

// The version of the JSON report's shape that this reader knows.
inline constexpr int REPORT_JSON_SCHEMA = 1;

// Whether the bytes are a JSON document rather than a text report: the first
// character past blanks (and a UTF-8 byte-order mark) opens an object.
bool looks_like_report_json(std::string_view text);

// Reads a JSON report (wzresult.json) into the same record the text report
// gives, with what the text carries in the form the text shows it. False,
// with the reason in *error, for text that is no JSON, a document of
// another schema version, or one whose members do not have their shape.
bool read_report_json(std::string_view text, ReportRecord* report, std::string* error);
