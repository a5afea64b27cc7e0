/*
 * Reads the "dependencies" list of a JSON report into DependencyEntryRecord values worded as the
 * text report words them. Members of the wrong type, and unknown kinds of missing import, throw
 * ShapeError, while absent members read as empty or false. Each missing import is first rebuilt as
 * a MissingImport and then worded. It goes to the damaged list or the missing list depending on
 * its kind.
 */
#include "dependency_info_json_reader.h"

#include <cstdlib>

#include "../../modules/pe_layout.h"
#include "../file_line/file_line_parts.h"
#include "dependency_info_words.h"

namespace {

// A text member that may be missing or null: empty then.
std::string text_member(const ReportJson& object, const char* name) {
    const ReportJson* value = json_member(object, name);
    // An absent member reads as empty text, the same as the writer's null for an empty text.
    if (!value) return "";
    if (!value->is_string()) throw ShapeError(std::string(name) + " is no text");
    return value->get<std::string>();
}

bool flag_member(const ReportJson& object, const char* name) {
    const ReportJson* value = json_member(object, name);
    // An absent flag reads as false, but a present non-boolean one throws.
    if (value && !value->is_boolean()) throw ShapeError(std::string(name) + " is no true or false");
    return value && value->get<bool>();
}

// "x86", "x64", "ARM64", "ARM" or "0x1234", as machine_name gives them.
std::uint16_t machine_of_name(const std::string& name) {
    // The name is matched against the name of each of four machine values. Any other name is
    // parsed as hexadecimal, so "0x1234" gives 0x1234 and text that is not a number gives 0.
    for (std::uint16_t machine : {MACHINE_I386, MACHINE_AMD64, std::uint16_t{0xAA64}, std::uint16_t{0x01C4}})
        if (machine_name(machine) == name) return machine;
    return static_cast<std::uint16_t>(std::strtoul(name.c_str(), nullptr, 16));
}

std::vector<PassedOver> read_passed_over(const ReportJson& object) {
    std::vector<PassedOver> files;
    const ReportJson* list = json_member(object, "passed_over");
    if (!list) return files;
    for (const ReportJson& f : json_array(*list)) {
        std::string machine = text_member(f, "machine");
        // An empty or absent machine gives 0, matching the writer's null for machine 0.
        files.push_back({text_member(f, "path"), machine.empty() ? std::uint16_t{0} : machine_of_name(machine)});
    }
    return files;
}

ImportProblem problem_of_name(const std::string& name) {
    for (ImportProblem p : {ImportProblem::directory_outside_file, ImportProblem::name_outside_file,
                            ImportProblem::thunks_outside_file, ImportProblem::no_terminator,
                            ImportProblem::too_many_imports})
        if (name == import_problem_name(p)) return p;
    // An empty or unrecognised problem name gives ImportProblem::none.
    return ImportProblem::none;
}

MissingImport read_missing(const ReportJson& m) {
    MissingImport missing;
    // The kind is required, because it decides which list the import goes to and how it is worded.
    if (!missing_kind_of_key(text_member(m, "kind"), &missing.kind)) throw ShapeError("unknown kind of missing import");
    missing.dll = text_member(m, "dll");
    missing.function = text_member(m, "function");
    if (const ReportJson* ordinal = json_member(m, "ordinal"))
        missing.ordinal = static_cast<std::uint16_t>(json_integer(*ordinal, 0, 65535));
    missing.importer = text_member(m, "imported_by");
    missing.forwarded_from = text_member(m, "through");
    missing.delay = flag_member(m, "delay");
    if (const ReportJson* searched = json_member(m, "searched"))
        for (const ReportJson& folder : json_array(*searched)) {
            if (!folder.is_string()) throw ShapeError("a folder searched is no text");
            missing.searched.push_back(folder.get<std::string>());
        }
    missing.passed_over = read_passed_over(m);
    missing.problem = problem_of_name(text_member(m, "problem"));
    return missing;
}

DependencyEntryRecord read_entry(const ReportJson& e) {
    DependencyEntryRecord entry;
    entry.file = read_file_json(e.at("file"));
    entry.machine = text_or_null(e, "machine");
    for (const ReportJson& m : json_array(e.at("modules"))) {
        DependencyModuleRecord& module = entry.modules.emplace_back();
        module.file = read_file_json(m.at("file"));
        module.found = dependency_found_text(text_member(m, "found_by"), text_member(m, "api_set"), flag_member(m, "delay"));
        for (const PassedOver& file : read_passed_over(m)) module.passed_over.push_back(passed_over_text(file));
    }
    for (const ReportJson& m : json_array(e.at("missing"))) {
        MissingImport missing = read_missing(m);
        // Damaged imports are kept apart from missing ones, matching the text report's separate
        // lines.
        if (missing.kind == MissingKind::damaged_imports)
            entry.damaged.push_back(dependency_damage_text(missing));
        else
            entry.missing.push_back(dependency_missing_text(missing));
    }
    // A true can_start gives "yes". Otherwise the result is "no: " plus why_not, or just "no: "
    // when why_not is absent.
    entry.can_start = flag_member(e, "can_start") ? "yes" : "no: " + text_member(e, "why_not");
    return entry;
}

}  // namespace

// A document without "dependencies" leaves report->dependencies unset rather than setting it
// empty.
void read_dependency_info_json(const ReportJson& document, ReportRecord* report) {
    const ReportJson* list = json_member(document, "dependencies");
    if (!list) return;
    DependencyInfoRecord section;
    for (const ReportJson& e : json_array(*list)) section.entries.push_back(read_entry(e));
    report->dependencies = std::move(section);
}
