#pragma once

#include <cstdint>
#include <string>

#include "device_port.h"

// The driver package's sources behind DevicePort: the device properties
// (where the platform has them), the driver's registry key and the service
// manager. Each asks for read access only.
bool driver_property(DeviceSet set, const DeviceRecord& device, DriverField field, WideText* text,
                     std::uint64_t* ticks);
bool driver_key_value(DeviceSet set, const DeviceRecord& device, const char* name, WideText* text);
ServiceState query_service_state(const WideChar* service);
