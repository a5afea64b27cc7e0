#pragma once

#include <windows.h>
#include <setupapi.h>

#include <cstdint>

#include "device_port.h"

// The related device of devinst (flags is always 0). True only when the
// query was made, succeeded and named a device; *out_devinst is left alone
// otherwise, so a failed query ends the walk it belongs to.
bool call_cm_get_parent(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t flags);
bool call_cm_get_child(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t flags);
bool call_cm_get_sibling(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t flags);

// The member of a set as SetupAPI's record; false past the end.
bool enumerate_data(DeviceSet set, std::int32_t member, SP_DEVINFO_DATA* data);

// SetupAPI, cfgmgr32.dll and the services' registry keys, all texts in
// their wide form. Its file_line is null: the run driver fills it with the
// file report's own line.
const DevicePort& real_device_port();
