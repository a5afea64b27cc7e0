/*
 * Gives the JSON members that match the device-details text. A readable listed device carries its
 * IDs and description. The details carry the state, service, binary and, when present, the driver
 * package and service state. A value that could not be had is null, so every member is present
 * even when unknown.
 */
#include "device_details_json.h"

#include <cstdio>

#include "../file_line/file_line_json.h"

namespace {

Json device_state_json(const DeviceDetails& details) {
    // An unknown status makes the whole state null, not an object.
    if (!details.status_known) return nullptr;
    bool has_problem = (details.status & NODE_HAS_PROBLEM) != 0;
    const char* name = has_problem ? device_problem_name(details.problem) : nullptr;
    return {
        {"started", (details.status & NODE_STARTED) != 0},
        {"status", details.status},
        {"problem", has_problem ? Json(details.problem) : Json(nullptr)},
        {"problem_name", name ? Json(name) : Json(nullptr)},
    };
}

}  // namespace

Json listed_device_json(const ListedDevice& device) {
    // An unreadable device still carries its instance ID, which is read apart from the hardware
    // IDs.
    if (!device.readable)
        return {{"hardware_id", nullptr}, {"description", nullptr}, {"instance_id", text_or_null(device.instance_id)}};
    return {{"hardware_id", wide_to_utf8(device.hardware_id)},
            {"description", text_or_null(device.description)},
            {"instance_id", text_or_null(device.instance_id)}};
}

Json device_details_json(const DeviceDetails& details) {
    Json json = {
        {"state", device_state_json(details)},
        {"service", text_or_null(details.service)},
        {"file", details.binary ? file_line_json(*details.binary) : Json(nullptr)},
    };
    // Present as the text's lines are: the package once the driver was
    // asked for, the service's state when there is a service.
    if (details.package) json["package"] = driver_package_json(*details.package);
    if (details.service_state) json["service_state"] = service_state_json(*details.service_state);
    return json;
}

Json driver_package_json(const DriverPackage& package) {
    Json date = nullptr;
    if (package.date) {
        char text[16];
        // The date is zero-padded year, month and day. snprintf keeps the text within the 16
        // bytes.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", package.date->year, package.date->month, package.date->day);
        date = text;
    }
    Json json = {
        {"inf", text_or_null(package.inf_path)},
        {"provider", text_or_null(package.provider)},
        {"date", date},
        {"version", text_or_null(package.version)},
        {"matching_id", text_or_null(package.matching_id)},
        {"class", text_or_null(package.setup_class)},
    };
    add_version_numbers(package.version, "version", &json);
    return json;
}

Json service_state_json(const ServiceState& state) {
    // Each raw value comes with its text form, and both are null when the value is not known.
    return {
        {"start_type", value_or_null(state.start_type)},
        {"start", state.start_type ? Json(service_start_text(*state.start_type)) : Json(nullptr)},
        {"current_state", value_or_null(state.current_state)},
        {"status", state.current_state ? Json(service_state_text(*state.current_state)) : Json(nullptr)},
    };
}

