/*
 * Lets the comparer read, compare, tabulate and rewrite the "Dependency info" section. A text
 * reader and a JSON reader fill ReportRecord::dependencies. compare_dependency_info pairs two
 * reports' entries, and within them their modules, by upper-cased path or file name, and records
 * each difference in a ChangeList under the "dependencies" heading. add_dependency_rows flattens
 * one report into table rows. visit_dependency_texts hands every text field to a visitor by
 * reference, so the visitor can rewrite it in place.
 */
#include "dependency_info_section.h"

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/name_case.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../file_line/file_line_parts.h"
#include "dependency_info_json_reader.h"
#include "dependency_info_text.h"
#include "dependency_info_text_reader.h"

namespace {

// Only a backslash counts as a separator, so "C:\app\core.dll" gives "core.dll", and a path
// without one, such as "core.dll", is its own name.
std::string module_file_name(const DependencyModuleRecord& module) {
    std::size_t slash = module.file.path.find_last_of('\\');
    return slash == std::string::npos ? module.file.path : module.file.path.substr(slash + 1);
}

// A missing thing or a damaged table is known by its words before the
// folders searched or the file passed over.
std::string missing_key(const std::string& text) { return text.substr(0, text.find("; ")); }

// The key is missing_key: the text up to the first "; ". So "dep.dll, imported by app.exe;
// searched C:\a" and the same line ending in "C:\b" pair as one changed line, not as one gone and
// one come.
void compare_lines(const std::vector<std::string>& a, const std::vector<std::string>& b, const std::string& subject,
                   const std::string& field, ChangeList& out) {
    std::function<std::string(const std::string&)> key = missing_key;
    pair_up<std::string>(a, b, key, [&](const std::string* x, const std::string* y) {
        // A side that lacks the line gives an empty ChangeValue, which marks it as absent in that
        // report.
        out.add(subject, field, x ? ChangeValue(*x) : ChangeValue(), y ? ChangeValue(*y) : ChangeValue());
    });
}

// Modules paired by file name: one that comes or goes shows its path, one
// in both what changed of its line, where it is found and what was passed
// over on the way.
void compare_modules(const DependencyEntryRecord& a, const DependencyEntryRecord& b, const std::string& subject,
                     ChangeList& out) {
    // Upper-casing the key pairs modules whose names differ only in case, such as "CORE.DLL" and
    // "core.dll".
    std::function<std::string(const DependencyModuleRecord&)> key = [](const DependencyModuleRecord& m) {
        return name_in_upper_case(module_file_name(m));
    };
    pair_up<DependencyModuleRecord>(a.modules, b.modules, key,
                                    [&](const DependencyModuleRecord* x, const DependencyModuleRecord* y) {
        // The name is taken from whichever side holds the module.
        std::string name = module_file_name(x ? *x : *y);
        // A module in one report only gives a single change, named by its bare file name and
        // holding its path; its other fields are not compared.
        if (!x || !y) {
            out.add(subject, name, x ? ChangeValue(x->file.path) : ChangeValue(), y ? ChangeValue(y->file.path) : ChangeValue());
            return;
        }
        // Two modules with the same file name can be found in different folders, so the path is
        // compared on its own.
        out.add(subject, name + " path", x->file.path, y->file.path);
        out.add(subject, name + " found", x->found, y->found);
        // The " " prefix makes the file's fields read as "core.dll " followed by the field name.
        compare_file(x->file, y->file, subject, name + " ", out);
        compare_lines(x->passed_over, y->passed_over, subject, name + " passed over", out);
    });
}

// Entries are paired by upper-cased path. Each entry in both reports is compared field by field,
// then its modules, missing lines, damaged lines and finally "can start".
void compare_dependency_info(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("dependencies");
    // A report without the section compares as one with no entries, so every entry of the other
    // report shows as come or gone.
    static const std::vector<DependencyEntryRecord> none;
    const auto& old_entries = a.dependencies ? a.dependencies->entries : none;
    const auto& new_entries = b.dependencies ? b.dependencies->entries : none;
    std::function<std::string(const DependencyEntryRecord&)> key = [](const DependencyEntryRecord& e) {
        return name_in_upper_case(e.file.path);
    };
    pair_up<DependencyEntryRecord>(old_entries, new_entries, key,
                                   [&](const DependencyEntryRecord* x, const DependencyEntryRecord* y) {
        // The subject is the path as the old report wrote it, or the new report's path when only
        // that one has the entry.
        std::string subject = (x ? x : y)->file.path;
        if (!x || !y) {
            // An entry in one report only gives just its "can start" value.
            out.add(subject, "can start", x ? ChangeValue(x->can_start) : ChangeValue(), y ? ChangeValue(y->can_start) : ChangeValue());
            return;
        }
        compare_file(x->file, y->file, subject, "", out);
        out.add(subject, "machine", x->machine, y->machine);
        compare_modules(*x, *y, subject, out);
        compare_lines(x->missing, y->missing, subject, "missing", out);
        compare_lines(x->damaged, y->damaged, subject, "damaged", out);
        out.add(subject, "can start", x->can_start, y->can_start);
    });
}

// A row for the entry (its state: whether it can start), one per module
// (how it was found), one per missing thing and damaged table.
void add_dependency_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    // A report without the section adds no rows.
    if (!report.dependencies) return;
    for (const DependencyEntryRecord& entry : report.dependencies->entries) {
        // Each call appends a row that already carries the machine, the section and the entry's
        // path. emplace_back may move earlier rows, so each returned reference is used up before
        // the next call.
        auto row = [&]() -> TableRow& {
            TableRow& r = rows->emplace_back();
            r.machine = machine;
            r.section = "dependencies";
            r.entry = entry.file.path;
            return r;
        };
        TableRow& own = row();
        fill_file_row(entry.file, &own);
        // Reads, for example, "can start: yes".
        own.state = "can start: " + entry.can_start;
        for (const DependencyModuleRecord& module : entry.modules) {
            TableRow& r = row();
            fill_file_row(module.file, &r);
            r.description = module.found;
        }
        // Each missing thing and each damaged table gets its own row with only a state, such as
        // "missing: dep.dll, imported by app.exe".
        for (const std::string& missing : entry.missing) row().state = "missing: " + missing;
        for (const std::string& damaged : entry.damaged) row().state = "damaged: " + damaged;
    }
}

// Visits the same fields that add_dependency_rows and the comparison read, in entry order and then
// module order. A report without the section is left untouched.
void visit_dependency_texts(ReportRecord* report, const ReportTextVisit& visit) {
    if (!report->dependencies) return;
    for (DependencyEntryRecord& entry : report->dependencies->entries) {
        visit_file_texts(entry.file, visit);
        // The machine is optional, so it goes through visit_optional_text.
        visit_optional_text(entry.machine, visit);
        for (DependencyModuleRecord& module : entry.modules) {
            visit_file_texts(module.file, visit);
            visit(module.found);
            for (std::string& text : module.passed_over) visit(text);
        }
        for (std::string& text : entry.missing) visit(text);
        for (std::string& text : entry.damaged) visit(text);
        visit(entry.can_start);
    }
}

// Each change under the entry it belongs to, as a device's are.
std::string dependency_change_line(const ReportChange& c) {
    // For example, subject "C:\app\app.exe" and field "core.dll found" give "    C:\app\app.exe :
    // core.dll found: " followed by the values. An empty field drops the "field: " part.
    return "    " + c.subject + " : " + (c.field.empty() ? "" : c.field + ": ") + change_values_text(c);
}

}  // namespace

// Built once, on the first call, and shared by every later caller.
const ReportSection& dependency_info_section() {
    static const ReportSection section{
        .change_headings = {{"dependencies", "Dependency info", dependency_change_line}},
        .text_heading = DEPENDENCY_INFO_HEADING,
        .read_text = read_dependency_info_text,
        .read_json = read_dependency_info_json,
        .compare = compare_dependency_info,
        .add_table_rows = add_dependency_rows,
        .visit_texts = visit_dependency_texts,
    };
    return section;
}
