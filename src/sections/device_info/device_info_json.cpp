/*
 * Builds the JSON of one [devices] entry: each match is its listed device's JSON with details,
 * parents and neighbourhoods added.
 */
#include "device_info_json.h"

#include "../device_details/device_details_json.h"

namespace {

Json listed_devices_json(const std::vector<ListedDevice>& devices) {
    Json list = Json::array();
    for (const ListedDevice& device : devices) list.push_back(listed_device_json(device));
    return list;
}

}  // namespace

Json matched_device_json(const MatchedDevice& match) {
    Json json = listed_device_json(match.device);
    // Missing details, and parents that were not asked for, are written as null, so a reader can
    // tell "not asked" from an empty parent list.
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
    // A null pattern or option is written as an empty string, converted from the code page to
    // UTF-8.
    return {
        {"pattern", code_page_to_utf8(pattern ? pattern : "")},
        {"options", code_page_to_utf8(options ? options : "")},
        {"matches", matches},
    };
}
