#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The section records, each from its section's home.
#include "../sections/cpuid_info/cpuid_info_read_back.h"
#include "../sections/crash_info/crash_info_read_back.h"
#include "../sections/dependency_info/dependency_info_read_back.h"
#include "../sections/device_info/device_info_read_back.h"
#include "../sections/file_info/file_info_read_back.h"
#include "../sections/file_line/file_record_list.h"
#include "../sections/installed_programs/installed_programs_read_back.h"
#include "../sections/problem_devices/problem_devices_read_back.h"
#include "../sections/process_info/process_info_read_back.h"
#include "../sections/system_details/system_details_read_back.h"
#include "../sections/windows_info/windows_info_read_back.h"

// One report as the comparison sees it, read from the text report or from
// the JSON report. A fact that the source does not carry is absent, never
// filled in: the text report has no [devices] patterns, for instance.
// Its members are the sections' records, in the report's order; their
// readers, comparisons and table rows live in the sections' homes.

struct ReportRecord {
    std::string tool_version;
    std::optional<std::string> created;  // never compared
    bool wow64 = false;
    bool redacted = false;  // redact=1: names of people and machines masked
    // identity=1: the computer name (not in a redacted report) and the
    // machine's identifier; they name the report, they are not compared.
    std::optional<std::string> machine;
    std::optional<std::string> machine_id;
    std::optional<SystemRecord> system;
    std::optional<SystemDetailsRecord> system_details;
    std::optional<std::vector<CpuidLine>> cpuid;  // present with its heading
    bool refused = false;  // run from a forbidden folder
    FileRecordList files;    // [files] entries
    FileRecordList folders;  // the folder scans' hits
    std::optional<std::vector<FolderScanOutcome>> folder_scans;  // one per [folders] entry
    std::vector<DeviceMatchRecord> devices;
    std::optional<ProblemDevicesRecord> problem_devices;
    std::optional<DependencyInfoRecord> dependencies;  // [dependencies]
    std::optional<ProcessInfoReadBack> processes;                    // [processes]
    std::optional<std::vector<InstalledProgramReadBack>> programs;  // installed=1
    std::optional<CrashInfoReadBack> crashes;                        // crashes=1
    // Lines of a text report that fit nowhere (a damaged or edited report).
    std::vector<std::string> other_lines;
    // The code page the texts were written in: a text report's, its texts
    // read into UTF-8 from it; none for a JSON report, whose texts are
    // Unicode whole.
    std::optional<unsigned> code_page;
};
