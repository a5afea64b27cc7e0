/*
 * Fills a comparison-table row from a file record. The row gets the path and the outcome's name.
 * The versions and build letter are filled for a module only. The hash is filled only when it is
 * known, and the signature's verdict text only when there is a signature.
 */
#include "../../compare/report_table.h"
#include "file_line_parts.h"

namespace {

const char* outcome_name(FileOutcome outcome) {
    switch (outcome) {
        case FileOutcome::not_found: return "not_found";
        case FileOutcome::not_readable: return "not_readable";
        case FileOutcome::not_a_module: return "not_a_module";
        case FileOutcome::module: return "module";
        case FileOutcome::unreadable: break;
    }
    // unreadable breaks out of the switch and takes its name from the return after it.
    return "unreadable";
}

// A file that could not be read has no hash: "unknown" in the report.
std::optional<std::string> known_hash(const std::optional<std::string>& value) { return value && *value != "unknown" ? value : std::optional<std::string>(); }

}  // namespace

void fill_file_row(const FileRecord& file, TableRow* row) {
    row->path = file.path;
    row->outcome = outcome_name(file.outcome);
    if (file.outcome == FileOutcome::module) {
        row->file_version = file.file_version;
        row->module_info_version = file.module_info_version;
        row->build = std::string(1, file.build_letter);
    }
    // A hash of "unknown" becomes an empty value, so the row shows no hash rather than the word.
    row->sha256 = known_hash(file.sha256);
    if (file.signature) row->signature = file.signature->verdict;
}
