#pragma once

// Reading a JSON report's members in the shape its schema gives them: a
// member of another shape is a ShapeError, never a value cut to fit. The
// sections' JSON readers share these.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

using ReportJson = nlohmann::json;

// A member whose value lies outside what its field can hold.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

long long json_integer(const ReportJson& value, long long low, long long high);
const ReportJson& json_array(const ReportJson& value);
std::uint32_t json_u32(const ReportJson& value);
std::uint64_t json_u64(const ReportJson& value);
std::int32_t json_i32(const ReportJson& value);

std::optional<std::string> text_or_null(const ReportJson& object, const char* name);

// A member that may be missing or null: the record then lacks it.
const ReportJson* json_member(const ReportJson& object, const char* name);

// Members beyond those a reader of this version knows: a later report's
// further facts, compared by name.
std::map<std::string, std::string> further_members(const ReportJson& object, const std::set<std::string>& known);
