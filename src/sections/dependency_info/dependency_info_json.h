#pragma once

#include "../../json/json_value.h"
#include "../file_line/file_line_json.h"
#include "dependency_info_record.h"

// One [dependencies] entry as an item of the report's "dependencies" list:
// the entry as written, its file line, its machine, each module with how
// it was found, each missing thing, and whether it can start.
Json dependency_entry_json(const DependencyEntryReport& report);
