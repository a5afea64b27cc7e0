#include "report_load.h"

#include "report_json_reader.h"
#include "report_text_parser.h"

bool load_report(std::string_view bytes, ReportRecord* report, std::string* error) {
    if (looks_like_report_json(bytes)) return read_report_json(bytes, report, error);
    if (looks_like_report_text(bytes)) return parse_report_text(bytes, report, error);
    *error = "neither a text report (wzresult.txt) nor a JSON report (wzresult.json)";
    return false;
}
