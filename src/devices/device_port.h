#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// A file's report line, which the run gathers for a driver binary.
struct FileLine;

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
inline constexpr std::uint32_t PROPERTY_CLASS = 7;               // SPDRP_CLASS
inline constexpr std::uint32_t NODE_DRIVER_LOADED = 0x00000002u;  // DN_DRIVER_LOADED
inline constexpr std::uint32_t NODE_STARTED = 0x00000008u;        // DN_STARTED
inline constexpr std::uint32_t NODE_HAS_PROBLEM = 0x00000400u;    // DN_HAS_PROBLEM
inline constexpr std::uint32_t ERROR_CODE_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_CODE_INSUFFICIENT_BUFFER = 122;

// The facts of a device's driver package that a device property can hold.
enum class DriverField { inf_path, provider, date, version, matching_id, setup_class };

// What the service manager says of a driver service; empty where it does not answer.
struct ServiceState {
    std::optional<std::uint32_t> start_type;     // SERVICE_BOOT_START (0) .. SERVICE_DISABLED (4)
    std::optional<std::uint32_t> current_state;  // SERVICE_STOPPED (1) .. SERVICE_PAUSED (7)
};

struct DevicePort {
    // All present devices of all classes; null when the set cannot be had.
    DeviceSet (*open_set)();
    void (*close_set)(DeviceSet set);
    // The device at member index, or false past the end.
    bool (*enumerate)(DeviceSet set, std::int32_t member, DeviceRecord* out);
    // A registry property's raw bytes in the platform's wide form: texts
    // are UTF-16 code units. False with *error (13: the device lacks it;
    // 122: buffer too small, with *required set in bytes; other: failure).
    bool (*read_property)(DeviceSet set, const DeviceRecord& device, std::uint32_t property, void* buffer,
                          std::uint32_t size, std::uint32_t* required, std::uint32_t* error);
    // The related device's instance handle. False when the query failed, could
    // not be made, or reported success without naming a device.
    bool (*related)(Relation relation, std::uint32_t dev_inst, std::uint32_t* out);
    // The device node's status flags and problem number; false when the
    // query fails, cannot be made, or succeeds without writing a status.
    bool (*node_status)(std::uint32_t dev_inst, std::uint32_t* status, std::uint32_t* problem);
    // The full path of the binary a driver service names, or "" when it names none.
    WideText (*service_binary)(const WideChar* service);
    // A file's report line, gathered as every file line of the report is.
    FileLine (*file_line)(const WideText& path);
    // A driver fact as a device property: text in *text, the date as FILETIME
    // ticks in *ticks. False when the device lacks it or the platform cannot
    // be asked. May be null, as may the two below.
    bool (*driver_property)(DeviceSet set, const DeviceRecord& device, DriverField field, WideText* text,
                            std::uint64_t* ticks);
    // A text value (named in ASCII) of the device's driver key; false when
    // the key or the value is missing.
    bool (*driver_key_value)(DeviceSet set, const DeviceRecord& device, const char* name, WideText* text);
    // The service manager's answer for a service, read access only.
    ServiceState (*service_state)(const WideChar* service);
    // The device's instance ID, exact (HID\VID_845E&PID_0001\0&0000&0&0, as the
    // platform's device tools take it); false when it cannot be had. May be null.
    bool (*instance_id)(DeviceSet set, const DeviceRecord& device, WideText* text);
};
