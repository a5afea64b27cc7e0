#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../sections/file_line/file_line.h"
#include "device_port.h"
#include "driver_package.h"

// One device as the report lists it. A device whose hardware IDs cannot be
// read is listed without any line; one without a description gets only its
// hardware-ID line. Texts are exact, as the platform's wide form gives them.
struct ListedDevice {
    bool readable = false;
    WideText hardware_id;  // the first ID
    std::optional<WideText> description;
    std::int32_t indent = 0;  // blanks between the margin and the text
    // Exact, with its "&" and "\"; read whether or not the IDs can be. The
    // text prints it among the details only.
    std::optional<WideText> instance_id;
};

// The devices that share an ancestor with the match at a level; none listed
// reads "-- nobody --".
struct Neighbourhood {
    long level = 0;
    std::vector<ListedDevice> devices;
};

// A matched device's state and driver, asked for with devicedetails=1.
struct DeviceDetails {
    bool status_known = false;  // false too for an answer that holds no status
    std::uint32_t status = 0;   // DN_* flags
    std::uint32_t problem = 0;  // CM_PROB_* number
    std::optional<WideText> service;
    std::optional<FileLine> binary;  // the service binary's report line
    std::optional<DriverPackage> package;     // present once the driver was asked for
    std::optional<ServiceState> service_state;  // present when there is a service
};

struct MatchedDevice {
    ListedDevice device;
    std::optional<DeviceDetails> details;
    bool parents_asked = false;
    std::vector<ListedDevice> parents;  // nearest first
    std::vector<Neighbourhood> neighbourhoods;  // in the order the options ask
};

// What one [devices] entry found: every present device whose hardware IDs
// contain the pattern, in member order, with what its options asked for.
struct DeviceEntryReport {
    std::vector<MatchedDevice> matches;
};

// Walks the device set for one entry ("P" asks for the parent chain,
// "N<level>" for a neighbourhood). False when id_pattern is null or no device
// set can be had. Every walk ends, whatever tree the platform describes.
// upper_case (may be null) is the platform's upper-case table of the UTF-16
// code units: the pattern then matches the IDs in any letter case.
bool gather_device_report(const DevicePort& port, const char* id_pattern, const char* options,
                          DeviceEntryReport* report, bool details = false, const WideChar* upper_case = nullptr);

// The driver part of the details: service, its binary's line, the driver
// package and the service's state. The node status is left as it is.
void gather_driver_details(const DevicePort& port, DeviceSet set, const DeviceRecord& device, DeviceDetails* details);

// The details' lines: state, the instance ID of `device` when one is given
// ("unknown" for an ID that could not be had), then what was gathered of
// the driver, then an empty line.
std::string device_details_text(const DeviceDetails& details, const ListedDevice* device = nullptr);

// Asks the platform for the node's status. A success without any status
// flag is no answer: every node the platform keeps has some, and Wine's
// call reports success without a status.
void gather_node_status(const DevicePort& port, std::uint32_t dev_inst, DeviceDetails* details);

// "started", "not started", with ", problem N (what it means)" when the
// node has a problem; "unknown" when the status could not be had.
std::string device_state_text(const DeviceDetails& details);

// The platform's short name for a device problem number; null for the rare ones.
const char* device_problem_name(std::uint32_t problem);

// The full path that a service's ImagePath names: quotes and arguments
// dropped, "\??\" dropped, "\SystemRoot\" and a path relative to the system
// folder (the driver form "System32\drivers\x.sys") made full with
// system_root. "" for an empty value.
WideText service_binary_path(const WideText& image_path, const WideText& system_root);

// A listed device's lines: nothing for an unreadable one.
std::string listed_device_lines(const ListedDevice& device);

// The report text of one entry's record.
std::string device_report_text(const DeviceEntryReport& report);

// Gathers and prints one [devices] entry. 0 when id_pattern is null or no
// device set can be had, else 1.
int report_device(const DevicePort& port, const char* id_pattern, const char* options, bool details = false);

// Member index of the first device at or after start_index whose hardware-ID
// list contains pattern, left in *current; -1 none, -2 a hardware-ID list
// that cannot be read, -3 an empty pattern. With upper_case (see
// gather_device_report) in any letter case.
std::int32_t find_next_device(const DevicePort& port, DeviceSet set, const char* pattern, DeviceRecord* current,
                              std::int32_t start_index, const WideChar* upper_case = nullptr);

// Member index of the device with this instance handle, left in *current; -1 none.
std::int32_t find_member_index(const DevicePort& port, DeviceSet set, std::uint32_t dev_inst, DeviceRecord* current);

// The hardware ID as the report prints it: "&" and "\" made blanks. In the
// exact text, so that no byte of a double-byte character is taken for one.
template <typename Text>
Text printed_hardware_id(Text id) {
    for (auto& c : id)
        if (c == '&' || c == '\\') c = ' ';
    return id;
}

// The device's two lines as the report lists it, indented.
ListedDevice list_device(const DevicePort& port, DeviceSet set, std::int32_t member_index, std::int32_t indent);

// Reads a property's wide form into text, grown as the platform asks and
// reused from call to call: the platform's code units (a list's separators
// too), then zeros to its end. 0 done, -1 the device lacks it, -2 any other
// failure.
int get_device_property(const DevicePort& port, DeviceSet set, const DeviceRecord& device, std::uint32_t property,
                        WideText* text);
