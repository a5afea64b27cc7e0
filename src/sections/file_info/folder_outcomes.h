#pragma once

#include <string>
#include <vector>

#include "../../compare/change_list.h"
#include "../../compare/report_record.h"

// An outcome as a change shows it: "scanned, 12 files", "folder not found".
std::string folder_outcome_text(const FolderScanOutcome& scan);

// The [folders] entries whose outcome changed, under the list's current
// section (subject: the entry as written, field: "outcome"). Entries are
// paired by their text, a repeated one by its place among the same; one
// that only one report has shows "(none)" on the other side. Nothing when
// either report does not tell outcomes (a text report).
void compare_folder_outcomes(const ReportRecord& old_report, const ReportRecord& new_report,
                             ChangeList& out);
