#pragma once

#include <string>
#include <vector>

#include "../file_line/file_line.h"
#include "../../modules/dependency_closure.h"

// One [dependencies] entry as gathered: the entry's own line, its import
// closure as the loader would resolve it, and the line of every module the
// closure reached. The text and the JSON printers both read it.
struct DependencyEntryReport {
    WideText entry;    // the configuration's line as written
    FileLine line;     // the entry's own file line
    DependencyClosure closure;
    // One per closure.modules after the entry (the entry's line is `line`).
    std::vector<FileLine> module_lines;
};
