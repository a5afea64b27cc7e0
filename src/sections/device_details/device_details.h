#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "../../devices/device_port.h"
#include "../../devices/driver_package.h"
#include "../file_line/file_line.h"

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

// A listed device's lines: nothing for an unreadable one.
std::string listed_device_lines(const ListedDevice& device);

// Asks the platform for the node's status. A success without any status
// flag is no answer: every node the platform keeps has some, and Wine's
// call reports success without a status.
void gather_node_status(const DevicePort& port, std::uint32_t dev_inst, DeviceDetails* details);

// The driver part of the details: service, its binary's line, the driver
// package and the service's state. The node status is left as it is.
void gather_driver_details(const DevicePort& port, DeviceSet set, const DeviceRecord& device, DeviceDetails* details);

// The details' lines: state, the instance ID of `device` when one is given
// ("unknown" for an ID that could not be had), then what was gathered of
// the driver, then an empty line.
std::string device_details_text(const DeviceDetails& details, const ListedDevice* device = nullptr);

// "started", "not started", with ", problem N (what it means)" when the
// node has a problem; "unknown" when the status could not be had.
std::string device_state_text(const DeviceDetails& details);

// The platform's short name for a device problem number; null for the rare ones.
const char* device_problem_name(std::uint32_t problem);
