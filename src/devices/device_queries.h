#pragma once

#include <cstdint>

#include "device_port.h"

// Reads a property's wide form into text, grown as the platform asks and
// reused from call to call: the platform's code units (a list's separators
// too), then zeros to its end. 0 done, -1 the device lacks it, -2 any other
// failure.
int get_device_property(const DevicePort& port, DeviceSet set, const DeviceRecord& device, std::uint32_t property,
                        WideText* text);

// The full path that a service's ImagePath names: quotes and arguments
// dropped, "\??\" dropped, "\SystemRoot\" and a path relative to the system
// folder (the driver form "System32\drivers\x.sys") made full with
// system_root. "" for an empty value.
WideText service_binary_path(const WideText& image_path, const WideText& system_root);
