#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../device_details/device_details_read_back.h"

// One [devices] match as the comparer reads it back.
struct NeighbourhoodRecord {
    long level = 0;
    std::vector<DeviceLine> devices;  // none: "-- nobody --"
};

struct DeviceMatchRecord {
    std::optional<std::string> pattern;  // the [devices] entry; the text lacks it
    std::optional<std::string> options;
    DeviceLine device;
    std::optional<DeviceDetailsRecord> details;
    bool parents_asked = false;
    std::vector<DeviceLine> parents;  // nearest first
    std::vector<NeighbourhoodRecord> neighbourhoods;
};
