#pragma once

#include <cstdint>

#include "../config/text_string.h"
#include "device_port.h"

// Prints, for every present device whose hardware IDs contain id_pattern, its
// first hardware ID and description, and as the options ask ("P", "N<level>")
// its parent chain and neighbourhoods. 0 when id_pattern is null or no device
// set can be had, else 1.
int report_device(const DevicePort& port, const char* id_pattern, const char* options);

// Member index of the first device at or after start_index whose hardware-ID
// list contains pattern, left in *current; -1 none, -2 a hardware-ID list
// that cannot be read, -3 an empty pattern.
std::int32_t find_next_device(const DevicePort& port, DeviceSet set, const char* pattern, DeviceRecord* current,
                              std::int32_t start_index);

// Member index of the device with this instance handle, left in *current; -1 none.
std::int32_t find_member_index(const DevicePort& port, DeviceSet set, std::uint32_t dev_inst, DeviceRecord* current);

// The device's hardware-ID line and description line, indented.
void print_device(const DevicePort& port, DeviceSet set, std::int32_t member_index, std::int32_t indent);

// Reads a property into text (grown as the platform asks). 0 done, -1 the
// device lacks it, -2 any other failure.
int get_device_property(const DevicePort& port, DeviceSet set, const DeviceRecord& device, std::uint32_t property,
                        TextString* text);
