#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "file_record.h"
#include "file_record_list.h"

// One report as the comparison sees it, read from the text report or from
// the JSON report. A fact that the source does not carry is absent, never
// filled in: the text report has no [devices] patterns, for instance.

// The "Windows info" section, as printed.
struct SystemRecord {
    std::string os_name;  // "Windows NT" or "Windows"
    std::uint32_t major = 0, minor = 0, build = 0;
    std::int32_t service_pack = 0;  // 0: none shown
    std::uint32_t processor_count = 0;
    std::string architecture;  // "x86", "x64", "unknown"
    std::uint32_t processor_level = 0;
    std::uint32_t revision_high = 0, revision_low = 0;
    std::int32_t clock_mhz = 0;
    std::uint32_t memory_mb = 0;
};

// One line of the CPUID dump: a vendor line (leaf, eax and the vendor text),
// a processor-name line (the text alone) or the four registers of a leaf.
enum class CpuidLineKind { registers, vendor, name };

struct CpuidLine {
    CpuidLineKind kind = CpuidLineKind::registers;
    std::uint32_t leaf = 0;  // for a name line: the leaf that completes it
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    std::string text;  // vendor or name text
};

// A device as the report lists it: its first hardware ID and, when it has
// one, its description.
struct DeviceLine {
    std::string hardware_id;
    std::optional<std::string> description;
};

struct NeighbourhoodRecord {
    long level = 0;
    std::vector<DeviceLine> devices;  // none: "-- nobody --"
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

struct DeviceMatchRecord {
    std::optional<std::string> pattern;  // the [devices] entry; the text lacks it
    std::optional<std::string> options;
    DeviceLine device;
    std::optional<DeviceDetailsRecord> details;
    bool parents_asked = false;
    std::vector<DeviceLine> parents;  // nearest first
    std::vector<NeighbourhoodRecord> neighbourhoods;
};

// problemdevices=1: a present device in trouble, with its state and (with
// devicedetails=1) its driver.
struct ProblemDeviceRecord {
    DeviceLine device;
    DeviceDetailsRecord details;
};

struct ProblemDevicesRecord {
    bool listed = false;  // false: the device list could not be had ("unknown")
    std::vector<ProblemDeviceRecord> devices;
};

// systemdetails=1: each fact under its name, in the section's order, with
// its value as the section shows it ("unknown" included). A line that
// shows two facts that change apart ("Time zone", "Sys drive") gives each
// its own name.
struct SystemDetailsRecord {
    std::vector<std::pair<std::string, std::string>> facts;
};

// The facts of the lines that show two: "Time zone: NAME, OFFSET" and
// "Sys drive: DRIVE FREE free of SIZE".
inline constexpr const char* TIME_ZONE_FACT = "Time zone";
inline constexpr const char* UTC_OFFSET_FACT = "UTC offset";
inline constexpr const char* SYSTEM_DRIVE_FACT = "Sys drive";
inline constexpr const char* DRIVE_SIZE_FACT = "Drive size";
inline constexpr const char* DRIVE_FREE_FACT = "Drive free";

// What became of one [folders] entry, where the report tells it (the JSON
// does, the text does not): the entry as written, the outcome's name
// ("scanned", "folder not found", ...) and the number of hits.
struct FolderScanOutcome {
    std::string entry;
    std::string outcome;
    std::uint64_t hits = 0;
};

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
    // Lines of a text report that fit nowhere (a damaged or edited report).
    std::vector<std::string> other_lines;
    // The code page the texts were written in: a text report's, its texts
    // read into UTF-8 from it; none for a JSON report, whose texts are
    // Unicode whole.
    std::optional<unsigned> code_page;
};
