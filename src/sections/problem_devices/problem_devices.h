#pragma once

#include <cstdint>
#include <vector>

#include "../../devices/device_port.h"
#include "../device_details/device_details.h"

// Every present device in trouble, asked for with problemdevices=1.

inline constexpr const char* PROBLEM_DEVICES_HEADING = "Problem device info\n\n";

struct ProblemDevice {
    ListedDevice device;   // its hardware ID is "unknown" when it has none
    DeviceDetails details; // the status always; the driver with devicedetails=1
};

struct ProblemDeviceReport {
    std::vector<ProblemDevice> devices;  // in member order
};

// A device is in trouble when its node has a problem, or when its driver is
// loaded but the device is not started. A node whose status cannot be had,
// or whose answer holds none, is not counted.
bool device_in_trouble(std::uint32_t status);

// Walks the set of present devices once, one status query per device. False
// when no device set can be had.
bool gather_problem_devices(const DevicePort& port, ProblemDeviceReport* report, bool details);

// The section's heading and its lines; "none" when no device is in trouble.
std::string problem_devices_text(const ProblemDeviceReport& report);

// The whole section: "unknown" in it when the device list could not be had
// (listed false).
std::string problem_devices_section(bool listed, const ProblemDeviceReport& report);
