#pragma once

#include <cstddef>
#include <string>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// What became of one [folders] entry. A run refused for its folder (see
// excludefolders) reports no file: every entry is run_refused, whether or
// not its scan came before the refusal.
enum class FolderOutcome { scanned, folder_not_found, not_a_folder, cannot_be_read, no_match, run_refused };

// One [folders] entry: the line as written, the folder as scanned (its
// environment references expanded, its separators normalised), the mask,
// and what the scan found.
struct FolderScanRecord {
    WideText entry;
    WideText folder;
    WideText mask;
    FolderOutcome outcome = FolderOutcome::run_refused;
    std::size_t hits = 0;
};

// The outcome's name in wzresult.json: "scanned", "folder not found", ...
const char* folder_outcome_name(FolderOutcome outcome);

// The outcome of a scan from what the platform answered: directory_error is
// the directory test's errno (0 for a directory, 13 for a read-only one,
// 2 when nothing is there, 20 when it is no directory), listed whether the
// folder's own listing could be opened, hits the names that matched.
FolderOutcome folder_outcome(int directory_error, bool listed, std::size_t hits);
