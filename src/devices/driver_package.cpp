#include "driver_package.h"

#include <cstdio>

#include "../report/civil_time.h"
#include "../report/report_format.h"
#include "../text/text_codec.h"
#include "device_queries.h"

namespace {

// A field's text from the device property, else from the driver key's value.
std::optional<WideText> text_field(const DevicePort& port, DeviceSet set, const DeviceRecord& device,
                                   DriverField field, const char* key_value) {
    WideText text;
    std::uint64_t ticks = 0;
    if (port.driver_property && port.driver_property(set, device, field, &text, &ticks) && !text.empty()) return text;
    text.clear();
    if (key_value && port.driver_key_value && port.driver_key_value(set, device, key_value, &text) && !text.empty())
        return text;
    return std::nullopt;
}

std::optional<DriverDate> date_field(const DevicePort& port, DeviceSet set, const DeviceRecord& device) {
    WideText text;
    std::uint64_t ticks = 0;
    if (port.driver_property && port.driver_property(set, device, DriverField::date, &text, &ticks))
        if (auto date = driver_date_from_filetime(ticks)) return date;
    text.clear();
    if (port.driver_key_value && port.driver_key_value(set, device, "DriverDate", &text))
        return driver_date_from_text(wide_to_ansi(text.data(), text.size()));
    return std::nullopt;
}

std::optional<WideText> class_field(const DevicePort& port, DeviceSet set, const DeviceRecord& device) {
    if (auto text = text_field(port, set, device, DriverField::setup_class, nullptr)) return text;
    WideText name;
    if (get_device_property(port, set, device, PROPERTY_CLASS, &name) == 0 && name[0] != 0) return name.c_str();
    return std::nullopt;
}

// Reads digits from text at *at; false when there are none or too many.
bool read_number(const std::string& text, std::size_t* at, int* value) {
    std::size_t start = *at;
    *value = 0;
    while (*at < text.size() && *at - start < 5 && text[*at] >= '0' && text[*at] <= '9')
        *value = *value * 10 + (text[(*at)++] - '0');
    return *at > start && (*at == text.size() || text[*at] < '0' || text[*at] > '9');
}

std::string line(const char* label, const std::string& value) {
    char head[16];
    std::snprintf(head, sizeof head, "    %-8s: ", label);
    return head + value + "\n";
}

std::string text_or_unknown(const std::optional<WideText>& value) { return value ? report_value_text(*value) : "unknown"; }

}  // namespace

DriverPackage gather_driver_package(const DevicePort& port, DeviceSet set, const DeviceRecord& device) {
    DriverPackage package;
    package.inf_path = text_field(port, set, device, DriverField::inf_path, "InfPath");
    package.provider = text_field(port, set, device, DriverField::provider, "ProviderName");
    package.date = date_field(port, set, device);
    package.version = text_field(port, set, device, DriverField::version, "DriverVersion");
    package.matching_id = text_field(port, set, device, DriverField::matching_id, "MatchingDeviceId");
    package.setup_class = class_field(port, set, device);
    return package;
}

ServiceState gather_service_state(const DevicePort& port, const WideChar* service) {
    if (!port.service_state || !service || !*service) return {};
    return port.service_state(service);
}

std::optional<DriverDate> driver_date_from_filetime(std::uint64_t ticks) {
    if (ticks == 0) return std::nullopt;
    // FILETIME counts 100-ns ticks from 1601-01-01; 11,644,473,600 seconds
    // lie between that and 1970-01-01.
    constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
    CivilTime day = civil_time_of(static_cast<std::int64_t>(ticks / 10000000ull) - seconds_1601_to_1970);
    DriverDate date;
    date.year = day.year;
    date.month = day.month;
    date.day = day.day;
    return date;
}

std::optional<DriverDate> driver_date_from_text(const std::string& text) {
    DriverDate date;
    std::size_t at = 0;
    if (!read_number(text, &at, &date.month) || at >= text.size() || (text[at] != '-' && text[at] != '/'))
        return std::nullopt;
    char separator = text[at++];
    if (!read_number(text, &at, &date.day) || at >= text.size() || text[at] != separator) return std::nullopt;
    ++at;
    if (!read_number(text, &at, &date.year) || at != text.size()) return std::nullopt;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || date.year < 1601 || date.year > 9999)
        return std::nullopt;
    return date;
}

std::string service_start_text(std::uint32_t start_type) {
    static const char* const names[] = {"boot", "system", "automatic", "on demand", "disabled"};
    return start_type < 5 ? names[start_type] : std::to_string(start_type);
}

std::string service_state_text(std::uint32_t current_state) {
    static const char* const names[] = {"stopped",          "start pending", "stop pending", "running",
                                        "continue pending", "pause pending", "paused"};
    return current_state >= 1 && current_state <= 7 ? names[current_state - 1] : std::to_string(current_state);
}

std::string driver_package_lines(const DriverPackage& package) {
    std::string date = "unknown";
    if (package.date) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", package.date->year, package.date->month,
                      package.date->day);
        date = text;
    }
    return line("inf", text_or_unknown(package.inf_path)) + line("provider", text_or_unknown(package.provider)) +
           line("date", date) + line("version", text_or_unknown(package.version)) +
           line("match id", text_or_unknown(package.matching_id)) +
           line("class", text_or_unknown(package.setup_class));
}

std::string service_state_lines(const ServiceState& state) {
    return line("start", state.start_type ? service_start_text(*state.start_type) : "unknown") +
           line("status", state.current_state ? service_state_text(*state.current_state) : "unknown");
}
