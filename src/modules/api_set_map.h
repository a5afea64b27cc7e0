#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The API set schema (version 6, as Windows 10 and 11 and Wine 8 give each
// process): which DLL hosts an "api-ms-..." or "ext-ms-..." name.

struct ApiSetHost {
    std::string importing;  // empty: the host for every other importer
    std::string host;       // empty: the set has no host here
};

struct ApiSetEntry {
    std::string name;  // without ".dll", e.g. "api-ms-win-core-synch-l1-2-0"
    std::vector<ApiSetHost> hosts;
};

struct ApiSetMap {
    std::uint32_t version = 0;
    std::vector<ApiSetEntry> entries;
    // Lower-case name up to its last hyphen -> index into entries: a set is
    // found whatever its last version number.
    std::map<std::string, std::size_t> by_prefix;
};

inline constexpr std::uint32_t READ_API_SET_SCHEMA = 6;

// False, with the map empty, when the bytes are no version 6 schema or any
// of its names or lists lies outside them.
bool parse_api_set_schema(const std::uint8_t* bytes, std::size_t size, ApiSetMap* map);

// Whether the loader looks the name up in the schema ("api-" or "ext-").
bool is_api_set_name(const std::string& dll);

enum class ApiSetResolution { resolved, unknown_set, no_host };

// The DLL that hosts `dll` for `importer` (a file name, e.g. "kernel32.dll").
ApiSetResolution resolve_api_set(const ApiSetMap& map, const std::string& dll, const std::string& importer,
                                 std::string* host);
