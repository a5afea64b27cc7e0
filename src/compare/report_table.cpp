#include "report_table.h"

#include "../devices/device_report.h"

namespace {

using Value = std::optional<std::string>;

const char* outcome_name(FileOutcome outcome) {
    switch (outcome) {
        case FileOutcome::not_found: return "not_found";
        case FileOutcome::not_readable: return "not_readable";
        case FileOutcome::not_a_module: return "not_a_module";
        case FileOutcome::module: return "module";
        case FileOutcome::unreadable: break;
    }
    return "unreadable";
}

// A file that could not be read has no hash: "unknown" in the report.
Value known_hash(const Value& value) { return value && *value != "unknown" ? value : Value(); }

void fill_file(const FileRecord& file, TableRow* row) {
    row->path = file.path;
    row->outcome = outcome_name(file.outcome);
    if (file.outcome == FileOutcome::module) {
        row->file_version = file.file_version;
        row->module_info_version = file.module_info_version;
        row->build = std::string(1, file.build_letter);
    }
    row->sha256 = known_hash(file.sha256);
    if (file.signature) row->signature = file.signature->verdict;
}

void fill_device(const DeviceLine& device, const DeviceDetailsRecord* details, TableRow* row) {
    row->device = printed_hardware_id(device.hardware_id);
    row->description = device.description;
    if (!details) return;
    row->state = details->state;
    if (details->file) fill_file(*details->file, row);
    if (details->package) row->driver_version = details->package->version;
}

}  // namespace

std::string report_label(const ReportRecord& report, const std::string& file_name) {
    // A redacted report (redact=1) names its machine by the identifier alone.
    if (report.machine) return *report.machine;
    if (report.machine_id) return *report.machine_id;
    return file_name;
}

std::vector<TableRow> table_rows(const ReportRecord& report, const std::string& machine) {
    std::vector<TableRow> rows;
    auto add = [&](const char* section) -> TableRow& {
        TableRow& row = rows.emplace_back();
        row.machine = machine;
        row.section = section;
        return row;
    };
    for (const FileRecord& file : report.files) {
        TableRow& row = add("files");
        row.entry = file.entry;
        fill_file(file, &row);
    }
    for (const FileRecord& file : report.folders) {
        TableRow& row = add("folders");
        row.entry = file.entry;
        fill_file(file, &row);
    }
    for (const DeviceMatchRecord& match : report.devices) {
        TableRow& row = add("devices");
        if (match.pattern) {
            std::string options = match.options.value_or("");
            row.entry = *match.pattern + (options.empty() ? "" : "," + options);
        }
        fill_device(match.device, match.details ? &*match.details : nullptr, &row);
    }
    if (report.problem_devices)
        for (const ProblemDeviceRecord& problem : report.problem_devices->devices)
            fill_device(problem.device, &problem.details, &add("problem_devices"));
    return rows;
}
