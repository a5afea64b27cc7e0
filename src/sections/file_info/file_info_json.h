#pragma once

#include <vector>

#include "../../files/folder_outcome.h"
#include "../../json/json_value.h"
#include "../file_line/file_line_json.h"
#include "line_source.h"

// One file-list entry's line; "part" says whether it stands in the [files]
// or the [folders] part of the list, "entry" and "relative" where it came
// from.
Json listed_file_json(const FileLine& line, bool in_folder_part, const LineSource& source);

// One object per [folders] entry: the entry as written, the folder as
// scanned, the mask, the outcome's name and the number of hits.
Json folder_scans_json(const std::vector<FolderScanRecord>& scans);
