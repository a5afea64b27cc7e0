#include "json_report.h"

#include <cstdio>

#include "../devices/driver_package.h"
#include "../report/civil_time.h"
#include "../report/version_numbers.h"
#include "../text/utf8.h"

namespace {

Json device_state_json(const DeviceDetails& details) {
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

Json listed_devices_json(const std::vector<ListedDevice>& devices) {
    Json list = Json::array();
    for (const ListedDevice& device : devices) list.push_back(listed_device_json(device));
    return list;
}

}  // namespace

Json listed_device_json(const ListedDevice& device) {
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
    return {
        {"start_type", value_or_null(state.start_type)},
        {"start", state.start_type ? Json(service_start_text(*state.start_type)) : Json(nullptr)},
        {"current_state", value_or_null(state.current_state)},
        {"status", state.current_state ? Json(service_state_text(*state.current_state)) : Json(nullptr)},
    };
}

Json problem_devices_json(const ProblemDeviceReport& report) {
    Json list = Json::array();
    for (const ProblemDevice& problem : report.devices) {
        Json json = listed_device_json(problem.device);
        json["details"] = device_details_json(problem.details);
        list.push_back(json);
    }
    return list;
}

Json matched_device_json(const MatchedDevice& match) {
    Json json = listed_device_json(match.device);
    json["details"] = match.details ? device_details_json(*match.details) : Json(nullptr);
    json["parents"] = match.parents_asked ? listed_devices_json(match.parents) : Json(nullptr);
    json["neighbourhoods"] = Json::array();
    for (const Neighbourhood& n : match.neighbourhoods)
        json["neighbourhoods"].push_back({{"level", static_cast<int>(n.level)}, {"devices", listed_devices_json(n.devices)}});
    return json;
}

Json device_entry_json(const char* pattern, const char* options, const DeviceEntryReport& report) {
    Json matches = Json::array();
    for (const MatchedDevice& match : report.matches) matches.push_back(matched_device_json(match));
    return {
        {"pattern", code_page_to_utf8(pattern ? pattern : "")},
        {"options", code_page_to_utf8(options ? options : "")},
        {"matches", matches},
    };
}
