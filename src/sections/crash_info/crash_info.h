#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../crash_reports/crash_report_scan.h"
#include "../file_line/file_line.h"

// crashes=1: the error-reporting service's crash reports, newest first, each
// with the line of its faulting module's file as it is now.

// Where the faulting module's file was looked for, and what came of it.
enum class FaultFileSource {
    none,            // the report names no faulting module
    loaded_modules,  // the report's list of loaded modules gives its path
    program_folder,  // not among them: the program's folder holds a file of its name
    neither,         // neither place holds it
};

struct CrashEntry {
    CrashReport report;
    FaultFileSource source = FaultFileSource::none;
    std::optional<FileLine> fault_file;  // with loaded_modules and program_folder
};

struct CrashInfoReport {
    std::vector<WideText> programs;  // [crashes], as written; empty for all
    std::vector<CrashEntry> crashes;
    std::size_t more_crashes = 0;
    std::vector<DamagedReport> damaged;
    std::size_t more_damaged = 0;
    std::vector<StoreListing> stores;
};

// The line of the file at a full path (the Windows layer's file line).
using CrashFileLine = std::function<FileLine(const WideText& path)>;

// The section's record from what the stores gave: each report's faulting
// module looked for through its loaded modules, else in its program's
// folder. A file several reports name is read once.
CrashInfoReport crash_info_of(CrashReportList list, std::vector<WideText> programs, const CrashFileLine& file_line,
                              const WideChar* upper_case);

// "0x1A2B4": an offset as the text and the JSON show it.
std::string crash_offset_text(std::uint64_t offset);
// "0xC0000005": an exception code as the text and the JSON show it.
std::string crash_code_text(std::uint32_t code);

// "machine_archive", "machine_queue", "user_archive", "user_queue".
const char* report_store_name(ReportStore store);
// The JSON's name of a damage: "cut_short", "not_utf16", ...
const char* damage_name(ReportDamage damage);
// "loaded_modules", "program_folder", "neither"; null for none.
const char* fault_file_source_name(FaultFileSource source);

// The section: its heading, a block for each crash, the count the limit
// left out, each damaged report folder with its reason, and the empty line
// after it. A line says so when there is no report at all.
std::string crash_info_text(const CrashInfoReport& report);
