#pragma once

#include "../../json/json_value.h"
#include "device_details.h"

// A device as the report lists it, and a device's details.
Json listed_device_json(const ListedDevice& device);
Json device_details_json(const DeviceDetails& details);

// The installed driver package and the driver service's state of a device.
Json driver_package_json(const DriverPackage& package);
Json service_state_json(const ServiceState& state);
