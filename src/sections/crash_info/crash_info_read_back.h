#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "../file_line/file_record.h"

// crashes=1 as the comparer reads it back. A JSON report's facts are put in
// the words the text report shows them in, so that a text and a JSON report
// compare alike; a fact the report does not give is absent.
struct CrashReadBack {
    std::string time;  // "2024-03-05 14:22:31 UTC"
    std::string event_type;
    std::optional<std::string> program, program_version, program_path;
    std::optional<std::string> fault_module, fault_module_version, offset;
    std::optional<std::string> exception;  // "0xC0000005 (access violation)", a .NET type after ", "
    std::optional<std::string> report_id;
    std::string folder;
    std::optional<FileRecord> fault_file;  // the faulting module's file as it was at the run
    bool fault_file_missing = false;       // neither place held it
};

struct DamagedCrashReadBack {
    std::string folder;
    std::string reason;  // as the text words it
};

struct CrashInfoReadBack {
    std::vector<CrashReadBack> crashes;
    std::size_t more_crashes = 0;
    std::vector<DamagedCrashReadBack> damaged;
    std::size_t more_damaged = 0;
};
