/*
 * Reads the report's head back from text or JSON into ReportRecord, compares two heads and hands
 * the head's strings to the texts visitor. The text reader takes the head's lines in a fixed
 * order, each only if it is present. The JSON reader takes the same facts from top-level members.
 * compare_header also covers the report as a whole: its outcome and the lines that no section
 * read.
 */
#include "report_header_section.h"

#include "../../compare/change_list.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"
#include "../../privacy/redactor.h"
#include "machine_identity.h"

namespace {

constexpr std::string_view WOW64_LINE = "Running in Wow64";
constexpr std::string_view CREATED_LINE = "Created  : ";

using report_text::starts_with;

class HeaderTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    void read() {
        // The first line is taken as the tool line without a check; the version is whatever
        // follows TOOL_LINE's length.
        report_->tool_version = lines_[0].substr(report_text::TOOL_LINE.size());
        at_ = 1;
        skip_blank();
        // The optional lines are looked for in this order; a line out of this order is not taken
        // here.
        if (at_line(WOW64_LINE)) {
            report_->wow64 = true;
            next_paragraph();
        }
        if (starts_with(line(), CREATED_LINE)) {
            report_->created = line().substr(CREATED_LINE.size());
            next_paragraph();
        }
        if (at_line(REDACTED_LINE)) {
            report_->redacted = true;
            next_paragraph();
        }
        if (starts_with(line(), COMPUTER_LABEL)) {
            report_->machine = std::string(line().substr(std::string_view(COMPUTER_LABEL).size()));
            // Only one line is stepped past, because the Machine line follows directly and
            // next_paragraph comes after it.
            ++at_;
        }
        if (starts_with(line(), MACHINE_LABEL)) {
            report_->machine_id = std::string(line().substr(std::string_view(MACHINE_LABEL).size()));
            next_paragraph();
        }
    }
};

void read_header_text(TextReportPlace* place, ReportRecord* report) { HeaderTextReader(place, report).read(); }

void read_header_json(const ReportJson& doc, ReportRecord* report) {
    report->tool_version = doc.at("tool").at("version").get<std::string>();
    report->created = doc.at("created").get<std::string>();
    report->wow64 = doc.at("wow64").get<bool>();
    // "redacted" and "machine" are optional members; a name or id that is not a string, such as
    // null, is left unset.
    if (const ReportJson* redacted = json_member(doc, "redacted")) report->redacted = redacted->get<bool>();
    if (const ReportJson* machine = json_member(doc, "machine")) {
        if (const ReportJson* name = json_member(*machine, "name"); name && name->is_string())
            report->machine = name->get<std::string>();
        if (const ReportJson* id = json_member(*machine, "id"); id && id->is_string())
            report->machine_id = id->get<std::string>();
    }
}

void compare_header(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("report");
    out.add("", "Tool version", a.tool_version, b.tool_version);
    out.add("", "Running in Wow64", a.wow64 ? "yes" : "no", b.wow64 ? "yes" : "no");
    out.add("", "Redacted", a.redacted ? "yes" : "no", b.redacted ? "yes" : "no");
    // The outcome is compared as one of two texts, "report" or "executed from invalid path".
    out.add("", "Outcome", a.refused ? "executed from invalid path" : "report",
            b.refused ? "executed from invalid path" : "report");
    // Lines that fit nowhere are compared as a whole, whatever their place.
    std::function<std::string(const std::string&)> self = [](const std::string& line) { return line; };
    // Each line is keyed by its own text, and the callback adds a change only when one side has no
    // match.
    pair_up<std::string>(a.other_lines, b.other_lines, self, [&](const std::string* x, const std::string* y) {
        if (!x || !y) out.add("", "Unread line", x ? ChangeValue(*x) : ChangeValue(), y ? ChangeValue(*y) : ChangeValue());
    });
}

// The creation time is not among the visited texts; only the tool version and the machine fields
// are.
void visit_header_texts(ReportRecord* report, const ReportTextVisit& visit) {
    visit(report->tool_version);
    if (report->machine) visit(*report->machine);
    if (report->machine_id) visit(*report->machine_id);
}

}  // namespace

// Built once, on the first call; later calls return the same section.
const ReportSection& report_header_section() {
    static const ReportSection section{
        .change_headings = {{"report", "Report", nullptr}},
        .read_text = read_header_text,
        .read_json = read_header_json,
        .compare = compare_header,
        .visit_texts = visit_header_texts,
    };
    return section;
}
