#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../../devices/device_port.h"
#include "../device_details/device_details.h"

// The devices that share an ancestor with the match at a level; none listed
// reads "-- nobody --".
struct Neighbourhood {
    long level = 0;
    std::vector<ListedDevice> devices;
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
