#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "report_compare.h"

// A change's values, "old -> new", with "(older)" or "(newer)" where a
// version of four numbers went down or up; and its line where its section
// writes none of its own: "field    : old -> new".
std::string change_values_text(const ReportChange& change);
std::string labelled_change_line(const ReportChange& change);

// The changes in the report's style, under its section headings, one change
// a line "old -> new", a version's line ending in "(older)" or "(newer)";
// one line saying so when there is none.
std::string changes_text(const std::vector<ReportChange>& changes);

// The changes as a JSON document (UTF-8; bytes of a text report that are not
// UTF-8 become U+FFFD).
std::string changes_json(const std::vector<ReportChange>& changes);

// wzcompare --baseline: how many reports equal the baseline, how many
// differ, how many times the baseline's own file came among the reports
// (skipped: it equals itself), and each one that could not be read with
// its reason.
struct BaselineCounts {
    std::size_t equal = 0, different = 0, skipped = 0;
    std::vector<std::pair<std::string, std::string>> not_read;
};

// What names a report under --baseline: its label (report_label: the
// machine, else the file) and the file it was read from. A machine's name
// comes with its file, "PC0017 (reports/pc0017.json)", so that two reports
// of one machine stay apart.
struct BaselineName {
    std::string label, file;
};
std::string baseline_name_text(const BaselineName& name);

// A report that differs from the baseline: its name as a heading, then its
// changes as changes_text gives them. The closing line counts them all.
std::string baseline_report_text(const BaselineName& name, const std::vector<ReportChange>& changes);
std::string baseline_summary_text(const BaselineName& baseline, const BaselineCounts& counts);

// The same as one JSON document, written a report at a time so that no
// more than one report's changes are held:
//   {"baseline": NAME, "different": [{"name": ..., "changes": [...]}, ...],
//    "equal_count": N, "different_count": N, "not_read": [{"name": ..., "reason": ...}]}
// A name that is a machine's has its file beside it ("baseline_file",
// "file"); "skipped_count" is there when the baseline's own file was met.
std::string baseline_json_start(const BaselineName& baseline);
std::string baseline_json_report(const BaselineName& name, const std::vector<ReportChange>& changes, bool first);
std::string baseline_json_end(const BaselineCounts& counts);
