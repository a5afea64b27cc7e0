#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "crash_report.h"

// A subfolder of a report store: its name and its last write time (FILETIME
// ticks, UTC).
struct StoreEntry {
    WideText name;
    std::uint64_t write_ticks = 0;
};

enum class FileRead { ok, missing, too_large, unreadable };

// The platform as the crash reader sees it. The Windows layer fills it
// (real_crash_report_port); tests give a folder tree of their own.
struct CrashReportPort {
    // The program data folder (user false) or the user's local application
    // data folder (user true); "" when the platform names none.
    WideText (*data_folder)(bool user);
    // Tells visit of each subfolder of folder, one at a time, in the
    // platform's order; false when folder cannot be listed (missing too).
    bool (*list_subfolders)(const WideText& folder, void (*visit)(void* context, const StoreEntry& entry),
                            void* context);
    // The whole file in *bytes when it holds at most cap bytes; too_large
    // (*bytes empty) when it holds more, unread.
    FileRead (*read_file)(const WideText& path, std::size_t cap, std::string* bytes);
};

// The platform's own (Windows layer).
CrashReportPort real_crash_report_port();
