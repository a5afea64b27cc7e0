#include "report_text_parser.h"

#include "report_line_window.h"
#include "report_text_lines.h"
#include "section_list.h"
#include "text_section_reader.h"

namespace {

constexpr const char* NO_TOOL_LINE = "not a wzinfo report: the first line is not \"VO Deze v...\"";

// Each section in turn reads its lines where they stand; it stops at the
// heading of a section after it. What is left fits nowhere.
void read_sections(ReportLineWindow* lines, ReportRecord* report) {
    TextReportPlace place{*lines, 0, {}};
    const std::vector<const ReportSection*>& sections = report_sections();
    for (std::size_t n = 0; n < sections.size(); ++n) {
        if (!sections[n]->read_text) continue;
        place.later_headings.clear();
        for (std::size_t later = n + 1; later < sections.size(); ++later)
            if (sections[later]->text_heading) place.later_headings.emplace_back(sections[later]->text_heading);
        sections[n]->read_text(&place, report);
    }
    for (; lines->has(place.at); ++place.at)
        if (!(*lines)[place.at].empty()) report->other_lines.emplace_back((*lines)[place.at]);
}

}  // namespace

bool looks_like_report_text(std::string_view text) { return report_text::starts_with(text, report_text::TOOL_LINE); }

bool parse_report_text(std::string_view text, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    if (!looks_like_report_text(text)) {
        *error = NO_TOOL_LINE;
        return false;
    }
    ReportLineWindow lines(lines_of_text(text));
    read_sections(&lines, report);
    return true;
}

bool parse_report_lines(const std::function<bool(std::string*)>& next, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    ReportLineWindow lines(next);
    if (!looks_like_report_text(lines[0])) {
        *error = NO_TOOL_LINE;
        return false;
    }
    read_sections(&lines, report);
    return true;
}
