#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "../file_line/file_line.h"
#include "../../processes/process_port.h"

// [processes]: each matched process with the file line of every module it
// has loaded.

struct ProcessModule {
    FileLine line;
    // Loaded from neither the program's folder (or below it) nor the
    // Windows folder (or below it).
    bool outside = false;
    // The program's folder holds a file of the module's name, and the
    // process has loaded another one: that file's line.
    std::optional<FileLine> folder_copy;
};

struct ProcessRecord {
    std::uint32_t pid = 0;
    WideText image_path;
    bool is_32_bit = false;
    ProcessReading reading = ProcessReading::read;
    std::string reason;  // why it was not read: the system's text
    std::vector<ProcessModule> modules;
};

struct ProcessInfoReport {
    bool listed = true;        // false: the process list could not be had
    std::string list_error;    // the system's text when not listed
    // The 32-bit program on a 64-bit system, which cannot read the modules
    // of 64-bit processes.
    bool reads_32_bit_only = false;
    std::vector<ProcessRecord> processes;
    std::vector<WideText> unmatched_patterns;
};

// What the section needs of the file system: a file line, and the names of
// the files in a folder.
struct ProcessFiles {
    std::function<FileLine(const WideText& path)> file_line;
    std::function<std::vector<WideText>(const WideText& folder)> folder_files;
};

// What the run has asked of the file system, by upper-case path: each file
// line and each program folder's listing is asked once, however many
// processes need it.
struct ProcessFileCache {
    std::map<WideText, FileLine> lines;
    std::map<WideText, std::set<WideText>> folders;  // upper-case names
};

// The module lines of a read process.
void fill_process_modules(const ProcessImage& image, const WideText& windows_folder, const ProcessFiles& files,
                          const WideChar* upper_case, ProcessRecord* record, ProcessFileCache* cache);

// The section as text: its heading, then each process, each pattern that
// matched nothing, and the empty line after it.
std::string process_info_text(const ProcessInfoReport& report);

// The process's own line: "Process <path> (PID <n>, <32|64>-bit)".
std::string process_line_text(const ProcessRecord& process);
