#include "folder_outcome.h"

#include <cerrno>

const char* folder_outcome_name(FolderOutcome outcome) {
    switch (outcome) {
        case FolderOutcome::scanned: return "scanned";
        case FolderOutcome::folder_not_found: return "folder not found";
        case FolderOutcome::not_a_folder: return "not a folder";
        case FolderOutcome::cannot_be_read: return "cannot be read";
        case FolderOutcome::no_match: return "no match";
        case FolderOutcome::run_refused: return "run refused";
    }
    return "run refused";
}

FolderOutcome folder_outcome(int directory_error, bool listed, std::size_t hits) {
    if (directory_error == ENOENT) return FolderOutcome::folder_not_found;
    if (directory_error == ENOTDIR) return FolderOutcome::not_a_folder;
    if (directory_error != 0 && directory_error != EACCES) return FolderOutcome::cannot_be_read;
    if (!listed) return FolderOutcome::cannot_be_read;
    return hits > 0 ? FolderOutcome::scanned : FolderOutcome::no_match;
}
