/*
 * Plugs the installed-programs section into the report comparer: reading it back from the text or
 * the JSON, comparing two reports, printing changes, adding table rows and visiting its texts.
 * Both readers store the source under its JSON name, so text and JSON reports compare alike.
 * Programs pair by upper-cased name and source. installed_programs_section hands all of these
 * functions over as one ReportSection.
 */
#include "installed_programs_section.h"

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/name_case.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"
#include "../file_line/file_line_parts.h"

namespace {

// The source words and the field labels below must match those installed_programs_text writes,
// padding included, because a line is recognised by its exact prefix.
constexpr std::string_view INSTALLED_PROGRAMS_HEADING = "Installed programs";

// The text's words for where a program came from, and the JSON's names.
constexpr std::pair<std::string_view, const char*> PROGRAM_SOURCES[] = {
    {"machine, 64-bit view", "machine64"}, {"machine, 32-bit view", "machine32"}, {"current user", "user"}};

using ProgramField = std::optional<std::string> InstalledProgramReadBack::*;
constexpr std::pair<std::string_view, ProgramField> PROGRAM_FIELDS[] = {
    {"    version   : ", &InstalledProgramReadBack::version},
    {"    publisher : ", &InstalledProgramReadBack::publisher},
    {"    installed : ", &InstalledProgramReadBack::install_date},
    {"    folder    : ", &InstalledProgramReadBack::folder},
};
constexpr std::string_view PROGRAM_SOURCE_LINE = "    from      : ";

class InstalledProgramsTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    // A name line (not indented), then its fields, the last one "from".
    void read() {
        // Without the heading the report's programs stay unset, and compare treats that as a
        // missing section.
        if (!at_line(INSTALLED_PROGRAMS_HEADING)) return;
        next_paragraph();
        std::vector<InstalledProgramReadBack> programs;
        // The "none" line is skipped, which gives an empty list rather than no list.
        if (at_line("    none")) ++at_;
        for (; !done() && !at_later_heading() && !blank(); ++at_) {
            if (!report_text::starts_with(line(), "    ")) {
                // Any unindented line starts a new program with every field absent and an empty
                // source until its "from" line is read.
                programs.push_back({std::string(line()), {}, {}, {}, {}, ""});
                continue;
            }
            // An indented line before any name, or one with no known label, goes to keep_unread.
            if (programs.empty() || !read_field(&programs.back())) keep_unread();
        }
        skip_blank();
        report_->programs = std::move(programs);
    }

private:
    // Tries each field label in turn; a line matching none is taken as the "from" line or refused.
    bool read_field(InstalledProgramReadBack* program) {
        for (const auto& [label, member] : PROGRAM_FIELDS)
            if (report_text::starts_with(line(), label)) {
                program->*member = std::string(line().substr(label.size()));
                return true;
            }
        if (!report_text::starts_with(line(), PROGRAM_SOURCE_LINE)) return false;
        std::string_view shown = line().substr(PROGRAM_SOURCE_LINE.size());
        program->source = std::string(shown);
        // Known words become the JSON name, and unknown words are kept as shown, so they pair only
        // with the same text.
        for (const auto& [text, name] : PROGRAM_SOURCES)
            if (shown == text) program->source = name;
        return true;
    }
};

void read_installed_programs_text(TextReportPlace* place, ReportRecord* report) {
    InstalledProgramsTextReader(place, report).read();
}

void read_installed_programs_json(const ReportJson& doc, ReportRecord* report) {
    const ReportJson* list = json_member(doc, "programs");
    // A report without the member leaves programs unset, as the text reader does.
    if (!list) return;
    std::vector<InstalledProgramReadBack> programs;
    for (const ReportJson& p : json_array(*list))
        programs.push_back({p.at("name").get<std::string>(), text_or_null(p, "version"), text_or_null(p, "publisher"),
                            text_or_null(p, "install_date"), text_or_null(p, "folder"),
                            p.at("source").get<std::string>()});
    report->programs = std::move(programs);
}

std::string program_subject(const InstalledProgramReadBack& p) { return p.name + " (" + p.source + ")"; }

// Programs pair by name in any case and by where they came from: one
// added or removed shows its version, one in both what changed.
void compare_installed_programs(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("programs");
    // When either report lacks the section, one line gives each side's count, with an empty value
    // for the missing side.
    if (!a.programs || !b.programs) {
        auto shown = [](const ReportRecord& r) {
            return r.programs ? ChangeValue(change_number(static_cast<long long>(r.programs->size())) + " listed")
                              : ChangeValue();
        };
        out.add("", "Installed programs", shown(a), shown(b));
        return;
    }
    std::function<std::string(const InstalledProgramReadBack&)> key = [](const InstalledProgramReadBack& p) {
        // The NUL separates the name from the source, so that name and source together form one
        // key.
        return name_in_upper_case(p.name) + '\0' + p.source;
    };
    pair_up<InstalledProgramReadBack>(*a.programs, *b.programs, key,
                                      [&](const InstalledProgramReadBack* x, const InstalledProgramReadBack* y) {
        std::string subject = program_subject(x ? *x : *y);
        // A program found in only one report gives one line with its version, passed through
        // or_unknown, on its own side and nothing on the other.
        if (!x || !y) {
            auto version = [](const InstalledProgramReadBack* p) {
                return p ? ChangeValue(or_unknown(p->version)) : ChangeValue();
            };
            out.add(subject, "", version(x), version(y));
            return;
        }
        out.add(subject, "version", x->version, y->version);
        out.add(subject, "publisher", x->publisher, y->publisher);
        out.add(subject, "installed", x->install_date, y->install_date);
        out.add(subject, "folder", x->folder, y->folder);
    });
}

std::string program_change_line(const ReportChange& c) {
    // A line without a subject is the missing-section line from compare and uses the common
    // labelled format.
    if (c.subject.empty()) return labelled_change_line(c);
    // For example "    Foo (user) : version: " followed by the values; an added or removed program
    // has no field, so that part is left out.
    return "    " + c.subject + " : " + (c.field.empty() ? "" : c.field + ": ") + change_values_text(c);
}

// A row per program: its name as the entry, its version in the version
// column (with its four numbers, for the fleet's queries), the publisher as
// the description, the install folder as the path, the source as the state.
void add_installed_program_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    if (!report.programs) return;
    for (const InstalledProgramReadBack& p : *report.programs) {
        TableRow& row = rows->emplace_back();
        row.machine = machine;
        row.section = "programs";
        row.entry = p.name;
        row.file_version = p.version;
        row.description = p.publisher;
        row.path = p.folder;
        row.state = p.source;
    }
}

void visit_installed_program_texts(ReportRecord* report, const ReportTextVisit& visit) {
    if (!report->programs) return;
    for (InstalledProgramReadBack& p : *report->programs) {
        visit(p.name);
        // Visits the name and every optional field in PROGRAM_FIELDS; the source is not visited.
        for (const auto& field : PROGRAM_FIELDS) visit_optional_text(p.*(field.second), visit);
    }
}

}  // namespace

const ReportSection& installed_programs_section() {
    // Built once on the first call and then returned by reference.
    static const ReportSection section{
        .change_headings = {{"programs", "Installed programs", program_change_line}},
        .text_heading = INSTALLED_PROGRAMS_HEADING.data(),
        .read_text = read_installed_programs_text,
        .read_json = read_installed_programs_json,
        .compare = compare_installed_programs,
        .add_table_rows = add_installed_program_rows,
        .visit_texts = visit_installed_program_texts,
    };
    return section;
}
