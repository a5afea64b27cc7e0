#pragma once

#include <cstdint>
#include <string>

#include "../files/file_line.h"

// The device-installation and configuration-manager services as the device
// report sees them. The Windows layer fills it with SetupAPI and
// cfgmgr32.dll (real_device_port); tests give a device tree of their own.

using DeviceSet = void*;

// One device of a set: its member index and its device instance handle.
struct DeviceRecord {
    std::int32_t member = -1;
    std::uint32_t dev_inst = 0;
};

enum class Relation { parent, child, sibling };

inline constexpr std::uint32_t PROPERTY_DEVICE_DESCRIPTION = 0;  // SPDRP_DEVICEDESC
inline constexpr std::uint32_t PROPERTY_HARDWARE_ID = 1;         // SPDRP_HARDWAREID
inline constexpr std::uint32_t PROPERTY_SERVICE = 4;             // SPDRP_SERVICE
inline constexpr std::uint32_t ERROR_CODE_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_CODE_INSUFFICIENT_BUFFER = 122;

struct DevicePort {
    // All present devices of all classes; null when the set cannot be had.
    DeviceSet (*open_set)();
    void (*close_set)(DeviceSet set);
    // The device at member index, or false past the end.
    bool (*enumerate)(DeviceSet set, std::int32_t member, DeviceRecord* out);
    // A registry property's raw bytes. False with *error (13: the device
    // lacks it; 122: buffer too small, with *required set; other: failure).
    bool (*read_property)(DeviceSet set, const DeviceRecord& device, std::uint32_t property, void* buffer,
                          std::uint32_t size, std::uint32_t* required, std::uint32_t* error);
    // The related device's instance handle. False when the query failed, could
    // not be made, or reported success without naming a device.
    bool (*related)(Relation relation, std::uint32_t dev_inst, std::uint32_t* out);
    // The device node's status flags and problem number; false when the
    // query fails or cannot be made.
    bool (*node_status)(std::uint32_t dev_inst, std::uint32_t* status, std::uint32_t* problem);
    // The full path of the binary a driver service names, or "" when it names none.
    std::string (*service_binary)(const char* service);
    // A file's report line, gathered as every file line of the report is.
    FileLine (*file_line)(const std::string& path);
    // read_property in the platform's wide form (UTF-16 code units). May be
    // null: then no wide text is read.
    bool (*read_property_wide)(DeviceSet set, const DeviceRecord& device, std::uint32_t property, void* buffer,
                               std::uint32_t size, std::uint32_t* required, std::uint32_t* error) = nullptr;
};
