/*
 * Reads the process section back from a JSON or text report, compares two such readings and lays
 * them out as changes and table rows. Both readers fill the same ProcessInfoReadBack in
 * report->processes. compare_process_info pairs processes by upper-cased image path, and
 * compare_modules then pairs their modules by upper-cased file name. process_change_line pads the
 * subject for the printed change list, add_process_rows gives one row per module line and one per
 * folder copy, and visit_process_texts walks every string the record holds. process_info_section
 * ties these functions into one static ReportSection.
 */
#include "process_info_section.h"

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/name_case.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../file_line/file_line_parts.h"
#include "process_info_text_reader.h"

namespace {

// Any "outside" or "folder_copy" entry is removed from the file's details, because the marks are
// kept in their own fields below.
ProcessModuleReadBack read_process_module_json(const ReportJson& m) {
    ProcessModuleReadBack module;
    module.file = read_file_json(m);
    module.file.details.erase("outside");
    module.file.details.erase("folder_copy");
    // outside is read with at(), as a required member; folder_copy is read only when the member is
    // present.
    module.outside = m.at("outside").get<bool>();
    if (const ReportJson* copy = json_member(m, "folder_copy")) module.folder_copy = read_file_json(*copy);
    return module;
}

// A document without a "processes" member leaves report->processes empty, and compare_process_info
// then compares only process counts.
void read_process_info_json(const ReportJson& doc, ReportRecord* report) {
    const ReportJson* member = json_member(doc, "processes");
    if (!member) return;
    ProcessInfoReadBack info;
    info.reads_32_bit_only = member->at("reads_32_bit_only").get<bool>();
    info.error = text_or_null(*member, "error");
    for (const ReportJson& p : json_array(member->at("processes"))) {
        ProcessReadBack process;
        process.path = p.at("path").get<std::string>();
        process.pid = json_u32(p.at("pid"));
        // Any bit count other than 32 reads as 64: 32 stays 32, while 64, 0 or 16 all become 64.
        process.bits = p.at("bits").get<int>() == 32 ? 32 : 64;
        process.reading = p.at("reading").get<std::string>();
        process.reason = text_or_null(p, "reason");
        for (const ReportJson& m : json_array(p.at("modules"))) process.modules.push_back(read_process_module_json(m));
        info.processes.push_back(std::move(process));
    }
    for (const ReportJson& u : json_array(member->at("unmatched"))) info.unmatched.push_back(u.get<std::string>());
    report->processes = std::move(info);
}

// Returns the part after the last backslash or slash. "C:\\Windows\\a.dll" gives "a.dll", a path
// without either separator is returned whole, and a path ending in a separator gives an empty
// name.
std::string module_name(const std::string& path) {
    std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// Builds the state shown for a process: "32-bit" or "64-bit", plus ", not opened: <reason>"
// ("unknown" without a reason) or ", not read" for the other bitness.
std::string process_state(const ProcessReadBack& p) {
    std::string state = std::to_string(p.bits) + "-bit";
    if (p.reading == "not_opened") state += ", not opened: " + p.reason.value_or("unknown");
    if (p.reading == "other_bitness") state += ", not read";
    return state;
}

// The folder's copy as one value, its path and the rest of its file line, or an empty value when
// there is no copy.
ChangeValue copy_text(const ProcessModuleReadBack& m) {
    return m.folder_copy ? ChangeValue(m.folder_copy->path + " " + file_rest_text(*m.folder_copy)) : ChangeValue();
}

// Modules pair by file name in any case: one loaded from another folder
// shows its path change, then its versions.
void compare_modules(const ProcessReadBack& x, const ProcessReadBack& y, ChangeList& out) {
    std::function<std::string(const ProcessModuleReadBack&)> key = [](const ProcessModuleReadBack& m) {
        return name_in_upper_case(module_name(m.file.path));
    };
    pair_up<ProcessModuleReadBack>(x.modules, y.modules, key,
                                   [&](const ProcessModuleReadBack* a, const ProcessModuleReadBack* b) {
        // The name comes from whichever side is present; both sides share the key, so either gives
        // the same name up to case.
        std::string name = module_name((a ? a : b)->file.path);
        // A module found on one side only shows its whole line against an empty value.
        if (!a || !b) {
            auto shown = [](const ProcessModuleReadBack* m) {
                return m ? ChangeValue(m->file.path + " " + file_rest_text(m->file)) : ChangeValue();
            };
            out.add(x.path, name, shown(a), shown(b));
            return;
        }
        // The same name with a different full path (case ignored) means the module was loaded from
        // another folder.
        if (name_in_upper_case(a->file.path) != name_in_upper_case(b->file.path))
            out.add(x.path, name + " path", a->file.path, b->file.path);
        // Each file field is compared with the module's name and a space as its prefix.
        compare_file(a->file, b->file, x.path, name + " ", out);
        out.add(x.path, name + " outside", a->outside ? "yes" : "no", b->outside ? "yes" : "no");
        out.add(x.path, name + " not loaded", copy_text(*a), copy_text(*b));
    });
}

// Processes pair by image path in any case (their IDs differ from run to
// run); a process that comes or goes shows its kind.
void compare_process_info(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("processes");
    // When either report lacks the section, only the process counts are compared, for example "12
    // processes" against an empty value, and nothing below that.
    if (!a.processes || !b.processes) {
        auto shown = [](const ReportRecord& r) {
            return r.processes ? ChangeValue(change_number(static_cast<long long>(r.processes->processes.size())) +
                                             " processes")
                               : ChangeValue();
        };
        out.add("", "Process info", shown(a), shown(b));
        return;
    }
    out.add("", "process list", a.processes->error, b.processes->error);
    auto not_read = [](const ProcessInfoReadBack& p) {
        return p.reads_32_bit_only ? ChangeValue("modules of 64-bit processes not read") : ChangeValue();
    };
    out.add("", "32-bit program", not_read(*a.processes), not_read(*b.processes));
    auto unmatched = [](const ProcessInfoReadBack& p) {
        std::string joined;
        // Joins the patterns with ", ", so ["a.exe", "b.exe"] gives "a.exe, b.exe".
        for (const std::string& u : p.unmatched) joined += (joined.empty() ? "" : ", ") + u;
        return p.unmatched.empty() ? ChangeValue() : ChangeValue(joined);
    };
    out.add("", "no process matches", unmatched(*a.processes), unmatched(*b.processes));
    std::function<std::string(const ProcessReadBack&)> key = [](const ProcessReadBack& p) {
        return name_in_upper_case(p.path);
    };
    pair_up<ProcessReadBack>(a.processes->processes, b.processes->processes, key,
                             [&](const ProcessReadBack* x, const ProcessReadBack* y) {
        if (!x || !y) {
            // A process found on one side only shows its state under its path, with an empty value
            // on the other side.
            out.add((x ? x : y)->path, "", x ? ChangeValue(process_state(*x)) : ChangeValue(),
                    y ? ChangeValue(process_state(*y)) : ChangeValue());
            return;
        }
        // Process IDs are not compared. The states (bits and reading) are compared, and then the
        // modules.
        out.add(x->path, "", process_state(*x), process_state(*y));
        compare_modules(*x, *y, out);
    });
}

// A line with a subject (the process path) puts it in a column padded to 35 characters, then a
// tab, the field and the values. A path of 35 or more characters is not cut. A line without a
// subject uses the common labelled form.
std::string process_change_line(const ReportChange& c) {
    if (c.subject.empty()) return labelled_change_line(c);
    std::string field = c.subject;
    if (field.size() < 35) field.append(35 - field.size(), ' ');
    return field + "\t" + (c.field.empty() ? "" : c.field + ": ") + change_values_text(c);
}

// A row per module line: the process's image as the entry, its ID and kind
// as the description, the mark as the state ("loaded", "outside", and the
// folder's copy "not loaded").
void add_process_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    if (!report.processes) return;
    for (const ProcessReadBack& p : report.processes->processes)
        for (const ProcessModuleReadBack& m : p.modules) {
            auto add = [&](const FileRecord& file, const char* state) {
                TableRow& row = rows->emplace_back();
                row.machine = machine;
                row.section = "processes";
                row.entry = p.path;
                // For example "PID 4120, 64-bit".
                row.description = "PID " + std::to_string(p.pid) + ", " + std::to_string(p.bits) + "-bit";
                row.state = state;
                fill_file_row(file, &row);
            };
            // The module's own line is marked "outside" or "loaded"; a folder copy adds a second
            // row under the same process.
            add(m.file, m.outside ? "outside" : "loaded");
            if (m.folder_copy) add(*m.folder_copy, "not loaded");
        }
}

// Hands each string the record holds to visit, in place: the list error, the unmatched patterns,
// each path and reason, and each file line with its folder copy.
void visit_process_texts(ReportRecord* report, const ReportTextVisit& visit) {
    if (!report->processes) return;
    visit_optional_text(report->processes->error, visit);
    for (std::string& u : report->processes->unmatched) visit(u);
    for (ProcessReadBack& p : report->processes->processes) {
        visit(p.path);
        visit_optional_text(p.reason, visit);
        for (ProcessModuleReadBack& m : p.modules) {
            visit_file_texts(m.file, visit);
            if (m.folder_copy) visit_file_texts(*m.folder_copy, visit);
        }
    }
}

}  // namespace

// Built once, on the first call; later calls return the same section.
const ReportSection& process_info_section() {
    static const ReportSection section{
        .change_headings = {{"processes", "Process info", process_change_line}},
        .text_heading = PROCESS_INFO_HEADING.data(),
        .read_text = read_process_info_text,
        .read_json = read_process_info_json,
        .compare = compare_process_info,
        .add_table_rows = add_process_rows,
        .visit_texts = visit_process_texts,
    };
    return section;
}
