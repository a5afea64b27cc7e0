/*
 * Builds the section's phrases from the closure's facts. The text printer uses them, and so does
 * the comparer when it rebuilds lines from a JSON report. The missing-thing phrases put their
 * details after "; ". The comparer's key cuts the line at that point, so a change in the folders
 * searched reads as a change of one line.
 */
#include "dependency_info_words.h"

#include "../../modules/module_names.h"
#include "../../modules/pe_layout.h"

namespace {

std::string symbol_text(const MissingImport& missing) {
    // An ordinal import has no name, so its number is shown instead, for example "ordinal 7".
    if (missing.kind == MissingKind::ordinal) return "ordinal " + std::to_string(missing.ordinal);
    return missing.function;
}

// For example, {"C:\app", "C:\Windows\system32"} gives "C:\app, C:\Windows\system32", and an empty
// list gives "".
std::string joined_folders(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        if (!text.empty()) text += ", ";
        text += folder;
    }
    return text;
}

}  // namespace

std::string dependency_found_text(const std::string& found_by, const std::string& api_set, bool delay) {
    std::string text = found_by;
    // For example, "known DLL", "api-ms-win-core-synch-l1-2-0.dll" and delay give "known DLL, for
    // api-ms-win-core-synch-l1-2-0.dll, delay".
    if (!api_set.empty()) text += ", for " + api_set;
    if (delay) text += ", delay";
    return text;
}

std::string passed_over_text(const PassedOver& file) {
    // Machine 0 marks a file that is no image.
    return file.path + " (" + (file.machine == 0 ? std::string("not a module") : machine_name(file.machine)) + ")";
}

std::string dependency_missing_text(const MissingImport& missing) {
    bool symbol = missing.kind == MissingKind::function || missing.kind == MissingKind::ordinal;
    // Only the function and ordinal kinds name a symbol. Every other kind starts with the DLL's
    // name.
    std::string text = symbol ? symbol_text(missing) + " in " + missing.dll : missing.dll;
    if (missing.delay) text += " (delay)";
    text += ", imported by " + file_name_of(missing.importer);
    if (!missing.forwarded_from.empty()) text += " through " + missing.forwarded_from;
    // The detail after "; " depends on the kind. Kinds without a detail, and cases with nothing to
    // show, end the phrase at the importer or at the "through" part.
    switch (missing.kind) {
    case MissingKind::dll: text += "; searched " + joined_folders(missing.searched); break;
    case MissingKind::other_machine:
        // Only the last file passed over is named, as the one the loader stops at.
        if (!missing.passed_over.empty()) text += "; the loader stops at " + passed_over_text(missing.passed_over.back());
        break;
    case MissingKind::api_set_without_host: text += "; the API set has no host"; break;
    case MissingKind::not_readable:
        if (!missing.passed_over.empty()) text += "; " + missing.passed_over.back().path + " could not be read";
        break;
    default: break;
    }
    return text;
}

std::string dependency_damage_text(const MissingImport& missing) {
    return "the import table of " + file_name_of(missing.importer) + ": " + import_problem_name(missing.problem);
}

std::string dependency_start_text(const DependencyClosure& closure) {
    // A closure that can start needs no reason.
    if (closure.can_start) return "yes";
    std::string why;
    const MissingImport* missing =
        closure.reason_index < closure.missing.size() ? &closure.missing[closure.reason_index] : nullptr;
    std::string importer = missing ? file_name_of(missing->importer) : std::string();
    switch (closure.reason) {
    // No recorded reason is worded as an entry that was not found.
    case StartBlock::none:
    case StartBlock::entry_not_found: why = "the file was not found."; break;
    case StartBlock::entry_not_readable: why = "the file could not be read."; break;
    case StartBlock::entry_not_module: why = "the file is not a module."; break;
    case StartBlock::missing_dll:
        if (!missing) break;
        if (missing->kind == MissingKind::api_set_without_host)
            why = "the API set " + missing->dll + ", which " + importer + " imports, has no host on this system.";
        else if (missing->kind == MissingKind::not_readable)
            why = missing->dll + ", which " + importer + " imports, could not be read.";
        else
            why = missing->dll + ", which " + importer + " imports, is in none of the folders searched.";
        break;
    case StartBlock::missing_function:
        if (missing) why = missing->dll + " does not export " + symbol_text(*missing) + ", which " + importer + " imports.";
        break;
    case StartBlock::other_machine:
        if (missing)
            why = "the " + missing->dll + " that " + importer + " would load is built for " +
                  (missing->passed_over.empty() ? std::string("another machine")
                                                : machine_name(missing->passed_over.back().machine)) + ".";
        break;
    case StartBlock::damaged_imports:
        if (missing) why = "the import table of " + importer + " is damaged (" + import_problem_name(missing->problem) + ").";
        break;
    }
    // For example, a closure whose reason names no missing item prints "no: something it imports
    // is missing.".
    return "no: " + (why.empty() ? std::string("something it imports is missing.") : why);
}

// These are the kinds' names in the JSON report. The return after the switch gives "dll" for a
// value outside the listed kinds.
const char* missing_kind_key(MissingKind kind) {
    switch (kind) {
    case MissingKind::dll: return "dll";
    case MissingKind::function: return "function";
    case MissingKind::ordinal: return "ordinal";
    case MissingKind::other_machine: return "other_machine";
    case MissingKind::api_set_without_host: return "api_set_without_host";
    case MissingKind::damaged_imports: return "damaged_imports";
    case MissingKind::not_readable: return "not_readable";
    }
    return "dll";
}

// Searches every kind through missing_kind_key, so the two functions cannot disagree. An unknown
// key returns false and leaves *kind unchanged.
bool missing_kind_of_key(const std::string& key, MissingKind* kind) {
    for (MissingKind k : {MissingKind::dll, MissingKind::function, MissingKind::ordinal, MissingKind::other_machine,
                          MissingKind::api_set_without_host, MissingKind::damaged_imports, MissingKind::not_readable})
        if (key == missing_kind_key(k)) {
            *kind = k;
            return true;
        }
    return false;
}
