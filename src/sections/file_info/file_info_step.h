#pragma once

#include "../../driver/report_run.h"

// "File info" and "Folder info": the [files] entries, the [folders] scans
// and a line for each file found, or the refusal of a run started from an
// excluded folder; in the JSON "refused", "folders" and the "files" list.
// True when the run was refused.
bool report_file_info(ReportRun& run);
