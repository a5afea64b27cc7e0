/*
 * Reads the "crashes" member of a JSON report into a CrashInfoReadBack, in the same words the text
 * reader produces, so that either kind of report compares the same way. compare_crash_info pairs
 * the crashes of two reports and their damaged reports, and adds one change line for each
 * difference. add_crash_rows turns each crash into a table row, and visit_crash_texts hands each
 * stored text to a visitor. crash_info_section collects these functions and the text reader into
 * one ReportSection, built once on first use.
 */
#include "crash_info_section.h"

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/name_case.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../file_line/file_line_parts.h"
#include "crash_info_text_reader.h"

namespace {

// "2024-03-05T14:22:31Z" in the text's words, "2024-03-05 14:22:31 UTC".
std::string crash_time_text(std::string iso) {
    // Only the exact 20-character form is rewritten. "2024-03-05T14:22:31Z" takes its date from
    // characters 0 to 9 and its time from 11 to 18, giving "2024-03-05 14:22:31 UTC". Any other
    // shape, such as one with fractions of a second, passes through unchanged.
    if (iso.size() == 20 && iso[10] == 'T' && iso[19] == 'Z')
        return iso.substr(0, 10) + " " + iso.substr(11, 8) + " UTC";
    return iso;
}

// The exception as the text words it: the code with its name, the .NET type.
std::optional<std::string> crash_exception_json(const ReportJson& r) {
    std::string text;
    // A name is added only after a code. Code 0xC0000005 with name "access violation" gives
    // "0xC0000005 (access violation)". A type follows after ", ", or stands alone when there is no
    // code.
    if (std::optional<std::string> code = text_or_null(r, "exception_code")) {
        text = *code;
        if (std::optional<std::string> name = text_or_null(r, "exception_name")) text += " (" + *name + ")";
    }
    if (std::optional<std::string> type = text_or_null(r, "exception_type")) text += (text.empty() ? "" : ", ") + *type;
    // When nothing is known, the exception is absent rather than an empty text, just as the text
    // reader turns "unknown" into absent.
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

CrashReadBack read_crash_json(const ReportJson& r) {
    CrashReadBack crash;
    // The time, event_type and folder members are read with at(), so the document must carry them.
    // The other facts go through text_or_null and become absent when missing.
    crash.time = crash_time_text(r.at("time").get<std::string>());
    crash.event_type = r.at("event_type").get<std::string>();
    crash.program = text_or_null(r, "program");
    crash.program_version = text_or_null(r, "program_version");
    crash.program_path = text_or_null(r, "program_path");
    crash.fault_module = text_or_null(r, "fault_module");
    crash.fault_module_version = text_or_null(r, "fault_module_version");
    crash.offset = text_or_null(r, "offset");
    crash.exception = crash_exception_json(r);
    crash.report_id = text_or_null(r, "report_id");
    crash.folder = r.at("folder").get<std::string>();
    if (const ReportJson* file = json_member(r, "fault_file")) crash.fault_file = read_file_json(*file);
    // Only the word "neither" sets the flag. Any other finder, or no member at all, leaves it
    // false.
    crash.fault_file_missing = text_or_null(r, "fault_file_found_by") == std::optional<std::string>("neither");
    return crash;
}

// A document without "crashes" leaves report->crashes unset. compare_crash_info then shows the
// section as missing on that side instead of comparing crashes.
void read_crash_info_json(const ReportJson& doc, ReportRecord* report) {
    const ReportJson* member = json_member(doc, "crashes");
    if (!member) return;
    CrashInfoReadBack info;
    for (const ReportJson& r : json_array(member->at("reports"))) info.crashes.push_back(read_crash_json(r));
    // The counts of older reports the limit left out are read as unsigned 64-bit numbers and
    // narrowed to size_t.
    info.more_crashes = static_cast<std::size_t>(json_u64(member->at("more_reports")));
    for (const ReportJson& d : json_array(member->at("damaged")))
        info.damaged.push_back({d.at("folder").get<std::string>(), d.at("reason").get<std::string>()});
    info.more_damaged = static_cast<std::size_t>(json_u64(member->at("more_damaged")));
    report->crashes = std::move(info);
}

std::string crash_subject(const CrashReadBack& c) { return c.time + " " + or_unknown(c.program); }

// What a crash in one report alone shows: where it crashed, and how.
std::string crash_summary(const CrashReadBack& c) {
    return or_unknown(c.fault_module) + " " + or_unknown(c.fault_module_version) + ", " + or_unknown(c.exception);
}

// A present file reads as its path followed by the rest of its line. A file found in neither place
// reads as a sentence. Otherwise the value is empty.
ChangeValue fault_file_text(const CrashReadBack& c) {
    if (c.fault_file) return c.fault_file->path + " " + file_rest_text(*c.fault_file);
    return c.fault_file_missing ? ChangeValue("in neither the loaded modules nor the program's folder") : ChangeValue();
}

// Crashes pair by report identifier, else by time, program and faulting
// module: one in a report alone is a crash the other did not see (or no
// longer keeps); one in both may show its module replaced since.
void compare_crashes(const CrashInfoReadBack& a, const CrashInfoReadBack& b, ChangeList& out) {
    // The "id" and "at" prefixes and the newline separators keep an identifier key from ever
    // matching a time-based key. So a crash with an identifier in one report and none in the other
    // does not pair. The names are upper-cased so that a difference in case does not split a pair,
    // e.g. "at\n2024-03-05 14:22:31 UTC\nAPP.EXE\nNTDLL.DLL".
    std::function<std::string(const CrashReadBack&)> key = [](const CrashReadBack& c) {
        if (c.report_id) return "id\n" + *c.report_id;
        return "at\n" + c.time + '\n' + name_in_upper_case(or_unknown(c.program)) + '\n' +
               name_in_upper_case(or_unknown(c.fault_module));
    };
    pair_up<CrashReadBack>(a.crashes, b.crashes, key, [&](const CrashReadBack* x, const CrashReadBack* y) {
        std::string subject = crash_subject(x ? *x : *y);
        // A crash present on one side only puts its module, version and exception in that side's
        // column and an empty value in the other.
        if (!x || !y) {
            out.add(subject, "", x ? ChangeValue(crash_summary(*x)) : ChangeValue(),
                    y ? ChangeValue(crash_summary(*y)) : ChangeValue());
            return;
        }
        // When both sides have a file with the same path (ignoring case), the file lines are
        // compared part by part, with "module now " before each part's label. Otherwise the whole
        // fault file text of each side forms one change.
        if (x->fault_file && y->fault_file &&
            name_in_upper_case(x->fault_file->path) == name_in_upper_case(y->fault_file->path))
            compare_file(*x->fault_file, *y->fault_file, subject, "module now ", out);
        else
            out.add(subject, "module now", fault_file_text(*x), fault_file_text(*y));
    });
    // Damaged reports pair by upper-cased folder, and the change shows each side's reason.
    std::function<std::string(const DamagedCrashReadBack&)> folder = [](const DamagedCrashReadBack& d) {
        return name_in_upper_case(d.folder);
    };
    pair_up<DamagedCrashReadBack>(a.damaged, b.damaged, folder,
                                  [&](const DamagedCrashReadBack* x, const DamagedCrashReadBack* y) {
        out.add((x ? x : y)->folder, "damaged", x ? ChangeValue(x->reason) : ChangeValue(),
                y ? ChangeValue(y->reason) : ChangeValue());
    });
}

void compare_crash_info(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("crashes");
    // Crashes are compared one by one only when both reports hold the section. Otherwise each side
    // shows its crash count, e.g. "3 crash reports", or an empty value if it lacks the section.
    if (!a.crashes || !b.crashes) {
        auto shown = [](const ReportRecord& r) {
            return r.crashes ? ChangeValue(change_number(static_cast<long long>(r.crashes->crashes.size())) +
                                           " crash reports")
                             : ChangeValue();
        };
        out.add("", "Crash info", shown(a), shown(b));
        return;
    }
    compare_crashes(*a.crashes, *b.crashes, out);
    // How many older ones the limit left out: more of them is more crashes.
    auto count = [](std::size_t n) {
        // A count of zero becomes an empty value, so that one report omitting the line and another
        // saying 0 compare alike.
        return n > 0 ? ChangeValue(change_number(static_cast<long long>(n))) : ChangeValue();
    };
    out.add("", "more crash reports", count(a.crashes->more_crashes), count(b.crashes->more_crashes));
    out.add("", "more damaged reports", count(a.crashes->more_damaged), count(b.crashes->more_damaged));
}

std::string crash_change_line(const ReportChange& c) {
    // Lines without a subject, the section-level counts, use the shared labelled form. Per-crash
    // lines are indented under their subject, with the field and ": " first when a field is set.
    if (c.subject.empty()) return labelled_change_line(c);
    return "    " + c.subject + " : " + (c.field.empty() ? "" : c.field + ": ") + change_values_text(c);
}

// A row per crash, for the fleet's "which module crashes most": the
// faulting module as the entry, its version at the crash in the version
// column (with its four numbers), the program and its version as the
// description, the program's path as the path, the exception as the state.
void add_crash_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    if (!report.crashes) return;
    for (const CrashReadBack& c : report.crashes->crashes) {
        TableRow& row = rows->emplace_back();
        row.machine = machine;
        row.section = "crashes";
        row.entry = c.fault_module;
        row.file_version = c.fault_module_version;
        row.description = or_unknown(c.program) + " " + or_unknown(c.program_version);
        row.path = c.program_path;
        row.state = c.exception;
    }
}

// The visitor receives each text of each crash: the optional ones through visit_optional_text,
// then the event type, the folder and the fault file's texts. A damaged report gives only its
// folder, not its reason.
void visit_crash_texts(ReportRecord* report, const ReportTextVisit& visit) {
    if (!report->crashes) return;
    for (CrashReadBack& c : report->crashes->crashes) {
        for (std::optional<std::string>* text : {&c.program, &c.program_version, &c.program_path, &c.fault_module,
                                                 &c.fault_module_version, &c.exception, &c.report_id})
            visit_optional_text(*text, visit);
        visit(c.event_type);
        visit(c.folder);
        if (c.fault_file) visit_file_texts(*c.fault_file, visit);
    }
    for (DamagedCrashReadBack& d : report->crashes->damaged) visit(d.folder);
}

}  // namespace

const ReportSection& crash_info_section() {
    static const ReportSection section{
        .change_headings = {{"crashes", "Crash info", crash_change_line}},
        .text_heading = CRASH_INFO_HEADING.data(),
        .read_text = read_crash_info_text,
        .read_json = read_crash_info_json,
        .compare = compare_crash_info,
        .add_table_rows = add_crash_rows,
        .visit_texts = visit_crash_texts,
    };
    return section;
}
