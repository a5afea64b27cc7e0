#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report_line_window.h"
#include "report_record.h"

// Where the reading of a text report stands: its lines, the line at hand,
// and the headings of the sections still to come, at which a section's
// reader stops.
struct TextReportPlace {
    ReportLineWindow& lines;
    std::size_t at = 0;
    std::vector<std::string_view> later_headings;
};

// What a section's text reader stands on: the lines at hand and the record
// it fills. A line the reader cannot place is kept in other_lines, so that
// no line of a damaged report is silently lost.
class TextSectionReader {
public:
    TextSectionReader(TextReportPlace* place, ReportRecord* report)
        : lines_(place->lines), at_(place->at), place_(*place), report_(report) {}

protected:

    bool done() const { return !lines_.has(at_); }
    std::string_view line() const { return lines_[at_]; }
    std::string_view line_after(std::size_t n) const { return lines_[at_ + n]; }
    bool at_line(std::string_view text) const { return !done() && line() == text; }
    bool blank() const { return !done() && line().empty(); }
    void skip_blank() {
        if (blank()) ++at_;
    }
    void next_paragraph() {
        ++at_;
        skip_blank();
    }
    void keep_unread() { report_->other_lines.emplace_back(line()); }
    // Whether the line opens a section that follows this one.
    bool at_later_heading() const {
        const std::vector<std::string_view>& later = place_.later_headings;
        return !done() && std::find(later.begin(), later.end(), line()) != later.end();
    }

    ReportLineWindow& lines_;
    std::size_t& at_;
    TextReportPlace& place_;
    ReportRecord* report_;
};
