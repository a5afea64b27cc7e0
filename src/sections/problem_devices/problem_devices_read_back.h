#pragma once

#include <vector>

#include "../device_details/device_details_read_back.h"

// problemdevices=1 as the comparer reads it back: a present device in
// trouble, with its state and (with devicedetails=1) its driver.
struct ProblemDeviceRecord {
    DeviceLine device;
    DeviceDetailsRecord details;
};

struct ProblemDevicesRecord {
    bool listed = false;  // false: the device list could not be had ("unknown")
    std::vector<ProblemDeviceRecord> devices;
};
