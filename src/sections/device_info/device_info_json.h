#pragma once

#include "../../json/json_value.h"
#include "device_report.h"

// A matched device with its details, parents and neighbourhoods, and one
// [devices] entry with everything it found.
Json matched_device_json(const MatchedDevice& match);
Json device_entry_json(const char* pattern, const char* options, const DeviceEntryReport& report);
