#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../file_line/file_record.h"

// "Dependency info" as the comparer reads it back: per [dependencies]
// entry its file line, and each module of its closure with how the loader
// finds it; what is missing and whether it can start, as the report words
// them (a JSON report's facts are worded the same way on reading).
struct DependencyModuleRecord {
    FileRecord file;
    std::string found;  // "application folder, delay"
    std::vector<std::string> passed_over;
};

struct DependencyEntryRecord {
    FileRecord file;
    std::optional<std::string> machine;
    std::vector<DependencyModuleRecord> modules;
    std::vector<std::string> missing;  // "CoreInitEx in core.dll, imported by app.exe"
    std::vector<std::string> damaged;
    std::string can_start;  // "yes", or "no: " and why
};

struct DependencyInfoRecord {
    std::vector<DependencyEntryRecord> entries;
};
