#pragma once

#include <vector>

#include "../../config/run_config.h"
#include "../../files/folder_outcome.h"
#include "file_list.h"

class Redactor;

// Compares the current directory with every [exfolders] entry and, with
// excludefolders, every [folders] entry, and appends the hits of each folder
// scan to files; *outcomes gets one record per [folders] entry, in order.
// upper_case (may be null) is the platform's upper-case table for matching
// masks in any letter case (ignorecase=1). True when the run was started
// from a forbidden directory (the scans stop there; every entry is then
// run_refused). With show_status (standard output is an interactive
// console) a status line tells which folder is being scanned and is erased
// again before the function returns; with a redactor it shows the folder as
// the report would.
bool collect_folder_hits(const RunConfig& config, FileList* files, std::vector<FolderScanRecord>* outcomes,
                         const WideChar* upper_case = nullptr, bool show_status = false, Redactor* redactor = nullptr);

// The invalid-path outcome: the report line, then the message box unless
// show_box is false (a run that nobody attends must not wait for a click).
void report_invalid_path(bool show_box);
