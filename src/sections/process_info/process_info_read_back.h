#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../file_line/file_record.h"

// [processes] as the comparer reads it back: each process with the file
// lines of its modules and their marks.
struct ProcessModuleReadBack {
    FileRecord file;
    bool outside = false;
    std::optional<FileRecord> folder_copy;  // the folder's copy, not loaded
};

struct ProcessReadBack {
    std::string path;
    std::uint32_t pid = 0;
    int bits = 64;
    std::string reading = "read";  // "read", "not_opened", "other_bitness"
    std::optional<std::string> reason;
    std::vector<ProcessModuleReadBack> modules;
};

struct ProcessInfoReadBack {
    bool reads_32_bit_only = false;
    std::optional<std::string> error;  // the process list could not be had
    std::vector<ProcessReadBack> processes;
    std::vector<std::string> unmatched;
};
