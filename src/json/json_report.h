#pragma once

// The records of a run as members of wzresult.json (docs/wzresult.schema.json):
// one function per kind of record, each giving the value the document holds
// for it. Names are taken from their wide forms where the record has them and
// written as UTF-8; 8-bit texts are read in the system's code page.

#include <cstdint>
#include <string>
#include <vector>

#include "../devices/device_report.h"
#include "../devices/problem_devices.h"
#include "../sections/file_line/file_line_json.h"
#include "json_value.h"

// A device as the report lists it, a matched device's details, and one
// [devices] entry with everything it found.
Json listed_device_json(const ListedDevice& device);
Json device_details_json(const DeviceDetails& details);
Json matched_device_json(const MatchedDevice& match);
Json device_entry_json(const char* pattern, const char* options, const DeviceEntryReport& report);

// The installed driver package and the driver service's state of a device.
Json driver_package_json(const DriverPackage& package);
Json service_state_json(const ServiceState& state);

// Every present device in trouble (problemdevices=1), each with its details.
Json problem_devices_json(const ProblemDeviceReport& report);
