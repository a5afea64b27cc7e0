#pragma once

#include "../../privacy/redactor.h"
#include "device_details.h"

// redact=1 for a listed device: its description. The hardware and instance
// IDs are the device's identity, which the platform makes of bus and vendor
// numbers, never of a person's or the machine's name (a user "root" would
// otherwise turn every ROOT\ device into another).
void redact_listed_device(Redactor& redactor, ListedDevice* device);

// The service, the driver file's line and the driver package's texts; the
// version and the date stay exact.
void redact_device_details(Redactor& redactor, DeviceDetails* details);
