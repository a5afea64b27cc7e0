#pragma once

// The running processes and the modules each has loaded, behind a record of
// function pointers: process_port_windows fills it with the platform's
// walk, the tests with processes of their own.

#include <cstdint>
#include <string>
#include <vector>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// A process as the system's list names it: its ID and its image's file name.
struct ListedProcess {
    std::uint32_t pid = 0;
    WideText image_name;
};

enum class ProcessReading {
    read,            // its modules were read
    not_opened,      // the process could not be opened or its modules not read
    other_bitness,   // a 64-bit process seen by a 32-bit program
};

// One process, read.
struct ProcessImage {
    std::uint32_t pid = 0;
    WideText image_path;  // the image's full path; the listed name when it could not be asked
    bool is_32_bit = false;
    ProcessReading reading = ProcessReading::read;
    unsigned long error = 0;        // the system's error code when not read
    std::vector<WideText> modules;  // full paths in the loader's order, the image first
};

struct ProcessPort {
    // Every running process; false, with the system's error code, when
    // the list cannot be had.
    bool (*list_processes)(std::vector<ListedProcess>* listed, unsigned long* error) = nullptr;
    // Reads one listed process.
    ProcessImage (*read_process)(const ListedProcess& process) = nullptr;
};

// The platform's walk: the Toolhelp list and module snapshots.
ProcessPort real_process_port();
