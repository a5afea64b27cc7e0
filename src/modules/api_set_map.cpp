#include "api_set_map.h"

#include "../files/module_info_record.h"
#include "../files/pe_bytes.h"
#include "module_names.h"

namespace {

constexpr std::uint64_t HEADER_BYTES = 28, ENTRY_BYTES = 24, VALUE_BYTES = 20;

// A UTF-16 name of `length` bytes at `offset`; characters beyond ASCII
// become '?', which no DLL name of the schema holds.
bool read_name(const PeReader& r, std::uint64_t offset, std::uint64_t length, std::string* out) {
    if (length % 2 != 0 || !r.has(offset, length)) return false;
    out->clear();
    for (std::uint64_t i = 0; i < length; i += 2) {
        std::uint16_t unit = r.u16(offset + i);
        out->push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return true;
}

bool read_entry(const PeReader& r, std::uint64_t at, ApiSetEntry* entry, std::uint32_t* hashed_length) {
    std::uint32_t name_offset = r.u32(at + 4), name_length = r.u32(at + 8);
    *hashed_length = r.u32(at + 12);
    std::uint32_t value_offset = r.u32(at + 16), value_count = r.u32(at + 20);
    if (!read_name(r, name_offset, name_length, &entry->name) || *hashed_length > name_length) return false;
    if (!r.has(value_offset, VALUE_BYTES * static_cast<std::uint64_t>(value_count))) return false;
    for (std::uint32_t i = 0; i < value_count; ++i) {
        std::uint64_t v = value_offset + VALUE_BYTES * i;
        ApiSetHost host;
        if (!read_name(r, r.u32(v + 4), r.u32(v + 8), &host.importing)) return false;
        if (!read_name(r, r.u32(v + 12), r.u32(v + 16), &host.host)) return false;
        entry->hosts.push_back(std::move(host));
    }
    return true;
}

// The part of a name the schema keys on: up to the last hyphen.
std::string prefix_of(const std::string& name) {
    std::size_t hyphen = name.rfind('-');
    return lower_ascii(hyphen == std::string::npos ? name : name.substr(0, hyphen));
}

}  // namespace

bool parse_api_set_schema(const std::uint8_t* bytes, std::size_t size, ApiSetMap* map) {
    *map = ApiSetMap{};
    PeReader r{PeFile{bytes, size}};
    if (!r.has(0, HEADER_BYTES) || r.u32(0) != READ_API_SET_SCHEMA) return false;
    std::uint32_t count = r.u32(12), entry_offset = r.u32(16);
    if (!r.has(entry_offset, ENTRY_BYTES * static_cast<std::uint64_t>(count))) return false;
    ApiSetMap out;
    out.version = READ_API_SET_SCHEMA;
    out.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ApiSetEntry entry;
        std::uint32_t hashed_length = 0;
        if (!read_entry(r, entry_offset + ENTRY_BYTES * i, &entry, &hashed_length)) return false;
        out.by_prefix.emplace(lower_ascii(entry.name.substr(0, hashed_length / 2)), out.entries.size());
        out.entries.push_back(std::move(entry));
    }
    *map = std::move(out);
    return true;
}

bool is_api_set_name(const std::string& dll) {
    std::string lower = lower_ascii(dll.substr(0, 4));
    return lower == "api-" || lower == "ext-";
}

ApiSetResolution resolve_api_set(const ApiSetMap& map, const std::string& dll, const std::string& importer,
                                 std::string* host) {
    std::string name = dll;
    if (name.size() > 4 && lower_ascii(name.substr(name.size() - 4)) == ".dll") name.resize(name.size() - 4);
    auto it = map.by_prefix.find(prefix_of(name));
    if (it == map.by_prefix.end()) return ApiSetResolution::unknown_set;
    const ApiSetEntry& entry = map.entries[it->second];
    if (entry.hosts.empty()) return ApiSetResolution::no_host;
    // The first host is the default; the others name the importer they serve.
    const ApiSetHost* chosen = &entry.hosts[0];
    std::string lower_importer = lower_ascii(importer);
    for (std::size_t i = 1; i < entry.hosts.size(); ++i)
        if (lower_ascii(entry.hosts[i].importing) == lower_importer) chosen = &entry.hosts[i];
    if (chosen->host.empty()) return ApiSetResolution::no_host;
    *host = chosen->host;
    return ApiSetResolution::resolved;
}
