/*
 * Turns each problem device into its listed-device JSON object with a "details" member, and
 * collects them in the report's order as one array.
 */
#include "problem_devices_json.h"

#include "../device_details/device_details_json.h"

Json problem_devices_json(const ProblemDeviceReport& report) {
    Json list = Json::array();
    for (const ProblemDevice& problem : report.devices) {
        Json json = listed_device_json(problem.device);
        json["details"] = device_details_json(problem.details);
        list.push_back(json);
    }
    return list;
}
