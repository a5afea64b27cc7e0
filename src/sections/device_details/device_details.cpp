/*
 * Lists devices and describes their state through a DevicePort. list_device reads one member of a
 * device set. gather_node_status and gather_driver_details fill a DeviceDetails. The text
 * functions print both. The optional port members used here are checked before they are called, so
 * a port without one leaves that field empty or unknown.
 */
#include "device_details.h"

#include <string>

#include "../../devices/device_queries.h"
#include "../../devices/driver_package.h"
#include "../../report/report_format.h"

ListedDevice list_device(const DevicePort& port, DeviceSet set, std::int32_t member_index, std::int32_t indent) {
    ListedDevice listed;
    listed.indent = indent;
    DeviceRecord device;
    // When the member cannot be enumerated, the device stays unreadable and prints nothing.
    if (!port.enumerate(set, member_index, &device)) return listed;
    WideText text;
    // The instance ID is read before the hardware IDs, so it is kept even when they cannot be
    // read.
    if (port.instance_id && port.instance_id(set, device, &text)) listed.instance_id = text;
    // A nonzero result is a failure, and the device stays unreadable.
    if (get_device_property(port, set, device, PROPERTY_HARDWARE_ID, &text) != 0) return listed;
    listed.readable = true;
    // Assigning c_str() copies only up to the first NUL.
    listed.hardware_id = text.c_str();  // the first ID of the list
    if (get_device_property(port, set, device, PROPERTY_DEVICE_DESCRIPTION, &text) == 0)
        listed.description = text.c_str();
    return listed;
}

std::string listed_device_lines(const ListedDevice& device) {
    if (!device.readable) return "";
    // A negative indent counts as 0, so indent 2 gives a margin of 6 blanks and indent -3 gives 4.
    std::string margin(static_cast<std::size_t>(4 + (device.indent > 0 ? device.indent : 0)), ' ');
    std::string text = margin + report_value_text(printed_hardware_id(device.hardware_id)) + "\n";
    // The empty line follows the description, so a device without a description prints its
    // hardware-ID line with no empty line after it.
    if (device.description) text += margin + report_value_text(*device.description) + "\n\n";
    return text;
}

void gather_node_status(const DevicePort& port, std::uint32_t dev_inst, DeviceDetails* details) {
    // Short-circuiting leaves status_known false when the port has no node_status, when the call
    // fails, or when it returns status 0.
    details->status_known = port.node_status && port.node_status(dev_inst, &details->status, &details->problem) &&
                            details->status != 0;
}

void gather_driver_details(const DevicePort& port, DeviceSet set, const DeviceRecord& device, DeviceDetails* details) {
    WideText service;
    // An empty service name counts as no service, and then neither the binary nor the service
    // state is gathered.
    if (get_device_property(port, set, device, PROPERTY_SERVICE, &service) == 0 && service[0] != 0) {
        details->service = service.c_str();
        WideText binary = port.service_binary ? port.service_binary(details->service->c_str()) : WideText();
        // The binary gets a line only when its path is not empty and the port can give a file
        // line.
        if (!binary.empty() && port.file_line) details->binary = port.file_line(binary);
        details->service_state = gather_service_state(port, details->service->c_str());
    }
    // The package is gathered whether or not there is a service.
    details->package = gather_driver_package(port, set, device);
}

const char* device_problem_name(std::uint32_t problem) {
    // A number not listed gives null, and device_state_text then prints the number alone.
    switch (problem) {
        case 1: return "not configured";
        case 3: return "driver may be damaged, or memory is short";
        case 10: return "cannot start";
        case 12: return "not enough free resources";
        case 14: return "needs a restart";
        case 18: return "drivers need reinstalling";
        case 19: return "registry information damaged";
        case 21: return "being removed";
        case 22: return "disabled";
        case 24: return "not present";
        case 28: return "drivers not installed";
        case 31: return "not working properly";
        case 39: return "driver cannot be loaded";
        case 43: return "stopped after reporting problems";
        case 45: return "not connected";
        case 52: return "driver signature not verified";
        default: return nullptr;
    }
}

std::string device_state_text(const DeviceDetails& details) {
    if (!details.status_known) return "unknown";
    // For example, a status with NODE_STARTED and NODE_HAS_PROBLEM and problem 22 gives "started,
    // problem 22 (disabled)".
    std::string text = (details.status & NODE_STARTED) ? "started" : "not started";
    if (details.status & NODE_HAS_PROBLEM) {
        text += ", problem " + std::to_string(details.problem);
        if (const char* name = device_problem_name(details.problem)) text += std::string(" (") + name + ")";
    }
    return text;
}

std::string device_details_text(const DeviceDetails& details, const ListedDevice* device) {
    std::string text = "    state   : " + device_state_text(details) + "\n";
    if (device)
        text += "    instance: " + (device->instance_id ? report_value_text(*device->instance_id) : "unknown") + "\n";
    if (details.service) text += "    service : " + report_value_text(*details.service) + "\n";
    if (details.binary) text += "    file    : " + file_line_text(*details.binary);
    if (details.package) text += driver_package_lines(*details.package);
    if (details.service_state) text += service_state_lines(*details.service_state);
    return text + "\n";
}
