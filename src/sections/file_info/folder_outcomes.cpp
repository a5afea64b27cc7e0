/*
 * Turns each [folders] entry's scan outcome into a short text and hands ChangeList one pairing per
 * entry across two reports. Old entries are walked in order, and each is matched to the first
 * unpaired new entry with the same text. New entries still unpaired afterwards are added with no
 * old value.
 */
#include "folder_outcomes.h"

#include <optional>

std::string folder_outcome_text(const FolderScanOutcome& scan) {
    // Only a scanned folder gains a count, with the singular kept for one hit: 1 hit gives
    // "scanned, 1 file" and 3 give "scanned, 3 files".
    if (scan.outcome != "scanned") return scan.outcome;
    return scan.outcome + ", " + std::to_string(scan.hits) + (scan.hits == 1 ? " file" : " files");
}

void compare_folder_outcomes(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    if (!a.folder_scans || !b.folder_scans) return;
    const std::vector<FolderScanOutcome>& old_scans = *a.folder_scans;
    const std::vector<FolderScanOutcome>& new_scans = *b.folder_scans;
    // A configuration holds a few [folders] lines: a plain search pairs them.
    std::vector<bool> paired(new_scans.size(), false);
    for (const FolderScanOutcome& x : old_scans) {
        std::optional<std::string> now;
        for (std::size_t j = 0; j < new_scans.size(); ++j) {
            if (paired[j] || new_scans[j].entry != x.entry) continue;
            paired[j] = true;
            now = folder_outcome_text(new_scans[j]);
            break;
        }
        out.add(x.entry, "outcome", folder_outcome_text(x), now);
    }
    for (std::size_t j = 0; j < new_scans.size(); ++j)
        if (!paired[j]) out.add(new_scans[j].entry, "outcome", std::nullopt, folder_outcome_text(new_scans[j]));
}
