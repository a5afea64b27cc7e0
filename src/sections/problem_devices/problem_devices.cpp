/*
 * Finds the present devices in trouble by walking the device set once. For each one it keeps the
 * listing, the status and, when asked, the driver details. The result is rendered as the "Problem
 * device info" section text.
 */
#include "problem_devices.h"

#include <string>

#include "../../devices/device_queries.h"

bool device_in_trouble(std::uint32_t status) {
    if (status & NODE_HAS_PROBLEM) return true;
    // For example, a status with NODE_DRIVER_LOADED set but NODE_STARTED clear counts, while one
    // with both set and no NODE_HAS_PROBLEM does not.
    return (status & NODE_DRIVER_LOADED) && !(status & NODE_STARTED);
}

bool gather_problem_devices(const DevicePort& port, ProblemDeviceReport* report, bool details) {
    report->devices.clear();
    DeviceSet set = port.open_set();
    if (!set) return false;
    DeviceRecord record;
    // The walk ends at the first member the port cannot enumerate.
    for (std::int32_t member = 0; port.enumerate(set, member, &record); ++member) {
        ProblemDevice found;
        gather_node_status(port, record.dev_inst, &found.details);
        if (!found.details.status_known || !device_in_trouble(found.details.status)) continue;
        found.device = list_device(port, set, member, 0);
        if (!found.device.readable) {
            // A device in trouble is listed even without a hardware ID.
            found.device.readable = true;
            found.device.hardware_id = WIDE_TEXT("unknown");
            WideText text;
            if (get_device_property(port, set, record, PROPERTY_DEVICE_DESCRIPTION, &text) == 0)
                found.device.description = text.c_str();
        }
        if (details) gather_driver_details(port, set, record, &found.details);
        report->devices.push_back(std::move(found));
    }
    // Reached only when a set was opened.
    port.close_set(set);
    return true;
}

std::string problem_devices_text(const ProblemDeviceReport& report) {
    std::string text = PROBLEM_DEVICES_HEADING;
    for (const ProblemDevice& found : report.devices) {
        text += listed_device_lines(found.device);
        // With devicedetails=1 (the driver asked for) the instance ID too.
        text += device_details_text(found.details, found.details.package ? &found.device : nullptr);
    }
    // The "none" line is added only for an empty list, so a list with devices ends with the lines
    // of its last device.
    if (report.devices.empty()) text += "    none\n\n";
    return text;
}

std::string problem_devices_section(bool listed, const ProblemDeviceReport& report) {
    // Without the device list nothing can be told, not even "none".
    if (!listed) return std::string(PROBLEM_DEVICES_HEADING) + "    unknown\n\n";
    return problem_devices_text(report);
}
