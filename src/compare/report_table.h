#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report_record.h"

// One row of wzcompare --table: a file line, or a device with the file
// line of its driver. A fact the report does not carry is absent (an empty
// field in the CSV, null in JSON lines): an "unknown" version, a hash not
// asked for, the [devices] entry of a text report.
struct TableRow {
    std::string machine;  // the report's machine, else its file name as given
    std::string section;  // files, folders, devices, problem_devices
    std::optional<std::string> entry;  // the [files], [folders] or [devices] entry as written
    std::optional<std::string> path;   // the file, or the device's driver file
    std::optional<std::string> outcome;  // module, not_a_module, not_readable, not_found, unreadable
    std::optional<std::string> file_version, module_info_version;
    std::optional<std::string> build;  // R, T or D
    std::optional<std::string> sha256;
    std::optional<std::string> signature;  // the verdict as the text report words it
    std::optional<std::string> device;     // the hardware ID as the report prints it
    std::optional<std::string> description;
    std::optional<std::string> state;  // the device's state as the report words it
    std::optional<std::string> driver_version;  // the driver package's version
};

// What names a report in the table and under --baseline: its machine's name
// where it carries one (identity=1), else the machine's identifier (a
// redacted report's), else its file name as it was given.
std::string report_label(const ReportRecord& report, const std::string& file_name);

// The report's rows in its order: [files] lines, folder hits, matched
// devices, devices in trouble.
std::vector<TableRow> table_rows(const ReportRecord& report, const std::string& machine);
