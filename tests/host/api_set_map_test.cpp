// The API set schema, version 6, built here as the platform lays it out:
// names resolve whatever their last version number, a host may depend on
// the importer, and a schema cut or pointing outside itself is refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "modules/api_set_map.h"
#include "pe_builder.h"

namespace {

struct SchemaSet {
    std::string name;  // without ".dll"
    std::vector<std::pair<std::string, std::string>> hosts;  // (importer, host)
};

std::string utf16(const std::string& text) {
    std::string out;
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Header, entries, values, then the names, as the platform's map has them.
std::string built_schema(const std::vector<SchemaSet>& sets, std::uint32_t version = 6) {
    constexpr std::size_t HEADER = 28, ENTRY = 24, VALUE = 20;
    std::size_t value_count = 0;
    for (const SchemaSet& s : sets) value_count += s.hosts.size();
    std::size_t entries_at = HEADER, values_at = entries_at + ENTRY * sets.size();
    std::string bytes(values_at + VALUE * value_count, '\0');
    auto add_name = [&](const std::string& name) {
        std::uint32_t at = static_cast<std::uint32_t>(bytes.size());
        bytes += utf16(name);
        return std::make_pair(at, static_cast<std::uint32_t>(2 * name.size()));
    };
    put_u32(bytes, 0, version);
    put_u32(bytes, 12, static_cast<std::uint32_t>(sets.size()));
    put_u32(bytes, 16, static_cast<std::uint32_t>(entries_at));
    std::size_t value = values_at;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        std::size_t entry = entries_at + ENTRY * i;
        auto [name_at, name_length] = add_name(sets[i].name);
        put_u32(bytes, entry + 4, name_at);
        put_u32(bytes, entry + 8, name_length);
        put_u32(bytes, entry + 12, static_cast<std::uint32_t>(2 * sets[i].name.rfind('-')));
        put_u32(bytes, entry + 16, static_cast<std::uint32_t>(value));
        put_u32(bytes, entry + 20, static_cast<std::uint32_t>(sets[i].hosts.size()));
        for (const auto& [importer, host] : sets[i].hosts) {
            auto [importer_at, importer_length] = add_name(importer);
            auto [host_at, host_length] = add_name(host);
            put_u32(bytes, value + 4, importer_at);
            put_u32(bytes, value + 8, importer_length);
            put_u32(bytes, value + 12, host_at);
            put_u32(bytes, value + 16, host_length);
            value += VALUE;
        }
    }
    put_u32(bytes, 4, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

const std::vector<SchemaSet> SETS = {
    {"api-ms-win-core-synch-l1-2-0", {{"", "kernelbase.dll"}}},
    {"api-ms-win-core-console-l1-1-0", {{"", "kernel32.dll"}, {"kernel32.dll", "kernelbase.dll"}}},
    {"ext-ms-win-gdi-draw-l1-1-2", {{"", "gdi32full.dll"}}},
    {"ext-ms-win-unhosted-l1-1-0", {{"", ""}}},
    {"ext-ms-win-empty-l1-1-0", {}},
};

bool parse(const std::string& bytes, ApiSetMap* map) {
    return parse_api_set_schema(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), map);
}

TEST(ApiSetSchema, ResolvesNamesForTheirImporter) {
    ApiSetMap map;
    ASSERT_TRUE(parse(built_schema(SETS), &map));
    EXPECT_EQ(map.version, 6u);
    EXPECT_EQ(map.entries.size(), SETS.size());
    const struct {
        const char* dll;
        const char* importer;
        ApiSetResolution resolution;
        const char* host;
    } cases[] = {
        {"api-ms-win-core-synch-l1-2-0.dll", "app.exe", ApiSetResolution::resolved, "kernelbase.dll"},
        {"API-MS-Win-Core-Synch-L1-2-0.DLL", "app.exe", ApiSetResolution::resolved, "kernelbase.dll"},
        {"api-ms-win-core-synch-l1-2-3.dll", "app.exe", ApiSetResolution::resolved, "kernelbase.dll"},
        {"api-ms-win-core-synch-l1-2-0", "app.exe", ApiSetResolution::resolved, "kernelbase.dll"},
        {"api-ms-win-core-synch-l2-1-0.dll", "app.exe", ApiSetResolution::unknown_set, ""},
        {"api-ms-win-core-console-l1-1-0.dll", "app.exe", ApiSetResolution::resolved, "kernel32.dll"},
        {"api-ms-win-core-console-l1-1-0.dll", "KERNEL32.DLL", ApiSetResolution::resolved, "kernelbase.dll"},
        {"ext-ms-win-gdi-draw-l1-1-2.dll", "user32.dll", ApiSetResolution::resolved, "gdi32full.dll"},
        {"ext-ms-win-unhosted-l1-1-0.dll", "app.exe", ApiSetResolution::no_host, ""},
        {"ext-ms-win-empty-l1-1-0.dll", "app.exe", ApiSetResolution::no_host, ""},
        {"api-ms-win-nothing-l1-1-0.dll", "app.exe", ApiSetResolution::unknown_set, ""},
    };
    for (const auto& c : cases) {
        std::string host;
        EXPECT_EQ(resolve_api_set(map, c.dll, c.importer, &host), c.resolution) << c.dll << " for " << c.importer;
        EXPECT_EQ(host, c.host) << c.dll << " for " << c.importer;
    }
}

TEST(ApiSetSchema, KnowsWhichNamesAreSets) {
    for (const char* name : {"api-ms-win-core-file-l1-1-0.dll", "API-MS-x", "ext-ms-win-x.dll", "EXT-x"})
        EXPECT_TRUE(is_api_set_name(name)) << name;
    for (const char* name : {"kernel32.dll", "apiset.dll", "api", "", "xapi-ms-win.dll"})
        EXPECT_FALSE(is_api_set_name(name)) << name;
}

TEST(ApiSetSchema, RefusesOtherVersionsAndDamage) {
    std::string good = built_schema(SETS);
    std::string name_outside = good;
    put_u32(name_outside, 28 + 4, 0x7FFFFFF0);
    std::string values_outside = good;
    put_u32(values_outside, 28 + 16, 0x7FFFFFF0);
    std::string too_many = good;
    put_u32(too_many, 12, 0x10000000);
    std::string odd_length = good;
    put_u32(odd_length, 28 + 8, 3);
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"version 4", built_schema(SETS, 4)}, {"version 2", built_schema(SETS, 2)}, {"name outside", name_outside},
        {"hosts outside", values_outside},    {"count past the end", too_many},      {"odd name length", odd_length},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        ApiSetMap map;
        EXPECT_FALSE(parse(c.bytes, &map)) << c.label;
        EXPECT_TRUE(map.entries.empty()) << c.label;
    }
    // Every cut of the schema is refused or read within its bytes.
    for (std::size_t size = 0; size < good.size(); ++size) {
        ApiSetMap map;
        EXPECT_FALSE(parse(good.substr(0, size), &map)) << size;
    }
}

}  // namespace
