#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device_port.h"

// The installed driver package of a device and the state of its driver
// service, asked for with devicedetails=1. Every field is a fact as the
// platform gives it; a field that no source answered stays empty.

struct DriverDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct DriverPackage {
    std::optional<WideText> inf_path;     // "oem12.inf" or an in-box name
    std::optional<WideText> provider;
    std::optional<DriverDate> date;
    std::optional<WideText> version;
    std::optional<WideText> matching_id;  // the device ID the driver was chosen for
    std::optional<WideText> setup_class;  // the device's setup class name
};

// The package of one device: each field from the device property first, then
// from the driver's registry key; the setup class from the device property,
// then from the device's registry property. A port without a source skips it.
DriverPackage gather_driver_package(const DevicePort& port, DeviceSet set, const DeviceRecord& device);

// What the service manager answers for a service; empty fields when it does not.
ServiceState gather_service_state(const DevicePort& port, const WideChar* service);

// The date from a FILETIME (100 ns ticks since 1601-01-01, UTC); empty for 0.
std::optional<DriverDate> driver_date_from_filetime(std::uint64_t ticks);

// The date from the driver key's text "M-D-YYYY" (also with "/"); empty for
// anything else.
std::optional<DriverDate> driver_date_from_text(const std::string& text);

// "boot", "system", "automatic", "on demand", "disabled"; else the number.
std::string service_start_text(std::uint32_t start_type);

// "stopped", "start pending", "stop pending", "running", "continue pending",
// "pause pending", "paused"; else the number.
std::string service_state_text(std::uint32_t current_state);

// The package's lines, each in the details' style ("    inf     : ..."),
// every one present and "unknown" where no source answered.
std::string driver_package_lines(const DriverPackage& package);

// The service's start type and current state lines, "unknown" where the
// service manager did not answer.
std::string service_state_lines(const ServiceState& state);
