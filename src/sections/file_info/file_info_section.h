#pragma once

#include "../../compare/report_section.h"

// "File info" and "Folder info" as the comparer reads them: the [files]
// lines, the folder scans' hits and outcomes, and the refusal of a run
// from a forbidden folder.
const ReportSection& file_info_section();
