#pragma once

// Listed devices and a device's details as the comparer reads them back,
// shared by the sections that print them: the [devices] matches and the
// devices in trouble.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../compare/json_shape.h"
#include "device_details_read_back.h"

// The margin of a listed device and the labels of a device's details, as
// their printers write them.
namespace report_text {
inline constexpr std::string_view MARGIN = "    ";
inline constexpr std::string_view NOBODY_LINE = "    -- nobody --";
inline constexpr std::string_view STATE_LINE = "    state   : ";
inline constexpr std::string_view INSTANCE_LINE = "    instance: ";
inline constexpr std::string_view SERVICE_LINE = "    service : ";
inline constexpr std::string_view FILE_LINE = "    file    : ";
}  // namespace report_text

class ChangeList;
struct TableRow;

// A line of a device's driver package or service state.
bool read_driver_line(std::string_view line, DeviceDetailsRecord* details);

// The JSON report's listed devices (those without a hardware ID have no
// line in the report), a device's details, and its instance ID.
std::vector<DeviceLine> read_listed_devices_json(const ReportJson& list);
DeviceDetailsRecord read_device_details_json(const ReportJson& details);
std::optional<std::string> instance_id_json(const ReportJson& device);

// A device as the changes show it: its hardware ID as printed and its description.
std::string device_text(const DeviceLine& device);
void compare_device_list(const std::vector<DeviceLine>& a, const std::vector<DeviceLine>& b,
                         const std::string& subject, const std::string& field, ChangeList& out);
void compare_details_record(const DeviceDetailsRecord& p, const DeviceDetailsRecord& q, const std::string& subject,
                            ChangeList& out);

// A device's change line: "    SUBJECT : field: old -> new".
struct ReportChange;
std::string device_change_line(const ReportChange& change);

// The table row's fields of a device and its driver.
void fill_device_row(const DeviceLine& device, const DeviceDetailsRecord* details, TableRow* row);

void visit_device_texts(DeviceLine& device, const std::function<void(std::string&)>& visit);
void visit_details_texts(DeviceDetailsRecord& details, const std::function<void(std::string&)>& visit);
