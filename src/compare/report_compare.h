#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report_record.h"

// One difference between two reports: what changed (section, the file,
// device or leaf it belongs to, the field) and its value in each report; a
// side without the thing has no value.
struct ReportChange {
    std::string section;  // report, system, system_details, cpuid, files, folders, devices, problem_devices
    std::string subject;  // path, hardware ID or leaf; empty for the system
    std::string field;    // empty when the whole line is the value
    std::optional<std::string> old_value;
    std::optional<std::string> new_value;
    std::optional<std::string> order;  // "older" or "newer": a version of four numbers that went down or up
};

// What changed from old_report to new_report, section by section. The
// creation time never counts, nor the clock estimate, nor the CPUID bits
// that tell which core the program ran on, nor the system details' uptime,
// free drive space and current UTC offset.
std::vector<ReportChange> compare_reports(const ReportRecord& old_report, const ReportRecord& new_report);
