#pragma once

// One section of the report as the comparer sees it: the parts that read it
// back from the text and the JSON report, compare it, make its table rows
// and visit its texts. Each section's home (src/sections/) defines one; the
// comparer's machinery walks the list of them (section_list.h) and knows no
// section by name. A part a section lacks is null.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "json_shape.h"
#include "report_record.h"

struct ReportChange;
struct TableRow;
struct TextReportPlace;
class ChangeList;

// A "section" name that changes carry, its heading in the changes' text,
// and how one of its changes is written there (null: "field    : old -> new").
struct ChangeHeading {
    const char* section;
    const char* heading;
    std::string (*line)(const ReportChange& change);
};

using ReportTextVisit = std::function<void(std::string&)>;

struct ReportSection {
    // The changes it gives, in the order it gives them.
    std::vector<ChangeHeading> change_headings;
    // The text line that opens it; null where none does.
    const char* text_heading = nullptr;
    // Reads its lines at the place, when they are there.
    void (*read_text)(TextReportPlace* place, ReportRecord* report) = nullptr;
    // Reads its members of the JSON document. A top-level list of entries
    // (json_list) is read an entry at a time as the document is parsed.
    void (*read_json)(const ReportJson& document, ReportRecord* report) = nullptr;
    const char* json_list = nullptr;
    void (*read_json_entry)(const ReportJson& entry, ReportRecord* report) = nullptr;
    void (*compare)(const ReportRecord& old_report, const ReportRecord& new_report, ChangeList& out) = nullptr;
    void (*add_table_rows)(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) = nullptr;
    // Calls the visit on every text of it that came from the machine.
    void (*visit_texts)(ReportRecord* report, const ReportTextVisit& visit) = nullptr;
    // The ANSI code page the report says it was written in, where this
    // section tells it.
    std::optional<unsigned> (*stated_code_page)(const ReportRecord& report) = nullptr;
};
