#pragma once

#include "../config/run_config.h"

// Compares the current directory with every [exfolders] entry and, with
// excludefolders, every [folders] entry, and appends the hits of each folder
// scan to the file list. True when the run was started from a forbidden
// directory (the scans stop there).
bool collect_folder_hits(RunConfig* config);

// The invalid-path outcome: the report line, then the message box.
void report_invalid_path();
