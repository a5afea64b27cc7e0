#include "json_shape.h"

// Numbers are taken only as the integers they must be: a fraction or a
// value out of range is a document of another shape, never cut to fit.
long long json_integer(const ReportJson& value, long long low, long long high) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high))
        return static_cast<long long>(value.get<std::uint64_t>());
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        long long n = value.get<long long>();
        if (n >= low && n <= high) return n;
    }
    throw ShapeError("a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     " expected, found " + value.dump());
}

const ReportJson& json_array(const ReportJson& value) {
    if (!value.is_array()) throw ShapeError("a list expected, found " + value.dump());
    return value;
}

std::uint32_t json_u32(const ReportJson& value) { return static_cast<std::uint32_t>(json_integer(value, 0, UINT32_MAX)); }

std::uint64_t json_u64(const ReportJson& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    return static_cast<std::uint64_t>(json_integer(value, 0, INT64_MAX));
}

std::int32_t json_i32(const ReportJson& value) {
    return static_cast<std::int32_t>(json_integer(value, INT32_MIN, INT32_MAX));
}

std::optional<std::string> text_or_null(const ReportJson& object, const char* name) {
    const ReportJson& value = object.at(name);
    if (value.is_null()) return std::nullopt;
    return value.get<std::string>();
}

const ReportJson* json_member(const ReportJson& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::map<std::string, std::string> further_members(const ReportJson& object, const std::set<std::string>& known) {
    std::map<std::string, std::string> details;
    // A member that a later report may hold as text or as anything else.
    for (const auto& [name, value] : object.items())
        if (!known.count(name)) details[name] = value.is_string() ? value.get<std::string>() : value.dump();
    return details;
}
