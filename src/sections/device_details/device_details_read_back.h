#pragma once

#include <map>
#include <optional>
#include <string>

#include "../file_line/file_record.h"

// A device as the report lists it, as the comparer reads it back: its
// first hardware ID and, when it has one, its description.
struct DeviceLine {
    std::string hardware_id;
    std::optional<std::string> description;
};

// The driver package of a device's details; "unknown" is an empty optional.
struct DriverPackageRecord {
    std::optional<std::string> inf, provider, date, version, matching_id, setup_class;
};

// The package's fields under the labels of their report lines (in the
// lines' order) and the names of their JSON members.
struct DriverPackageField {
    const char* label;
    const char* json_name;
    std::optional<std::string> DriverPackageRecord::*member;
};
inline constexpr DriverPackageField DRIVER_PACKAGE_FIELDS[] = {
    {"inf", "inf", &DriverPackageRecord::inf},
    {"provider", "provider", &DriverPackageRecord::provider},
    {"date", "date", &DriverPackageRecord::date},
    {"version", "version", &DriverPackageRecord::version},
    {"match id", "matching_id", &DriverPackageRecord::matching_id},
    {"class", "class", &DriverPackageRecord::setup_class},
};

// What the service manager answered for the driver service, as the report
// words it ("on demand", "running"; a number the words lack).
struct ServiceStateRecord {
    std::optional<std::string> start, status;
};

// devicedetails=1: the state, the driver service and the driver's file line,
// the driver package and the service's state.
struct DeviceDetailsRecord {
    std::string state;
    std::optional<std::string> instance;  // the instance ID, with the driver asked for
    std::optional<std::string> service;
    std::optional<FileRecord> file;
    std::optional<DriverPackageRecord> package;
    std::optional<ServiceStateRecord> service_state;
    std::map<std::string, std::string> details;
};
