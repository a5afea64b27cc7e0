#include "pe_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t EXPORT_DIRECTORY = 0, IMPORT_DIRECTORY = 1, RESOURCE_DIRECTORY = 2, DELAY_IMPORT_DIRECTORY = 13;

std::optional<std::uint64_t> pe_header_at(const PeReader& r) {
    if (!r.has(0, 64) || r.file.bytes[0] != 'M' || r.file.bytes[1] != 'Z') return std::nullopt;
    std::uint64_t pe = r.u32(0x3C);
    if (!r.has(pe, 24) || std::memcmp(r.file.bytes + pe, "PE\0\0", 4) != 0) return std::nullopt;
    return pe;
}

}  // namespace

bool has_manifest_resource(PeFile file, const PeLayout& layout) {
    constexpr std::uint32_t MANIFEST_TYPE = 24;
    PeReader r{file};
    if (layout.resources.rva == 0) return false;
    auto header = file_offset_of(r, layout, layout.resources.rva, 16);
    if (!header) return false;
    std::uint32_t named = r.u16(*header + 12), numbered = r.u16(*header + 14);
    auto entries = file_offset_of(r, layout, layout.resources.rva + 16ull, 8ull * (named + numbered));
    if (!entries) return false;
    for (std::uint32_t i = named; i < named + numbered; ++i)
        if (r.u32(*entries + 8ull * i) == MANIFEST_TYPE) return true;
    return false;
}

std::optional<std::uint16_t> pe_machine(PeFile file) {
    PeReader r{file};
    auto pe = pe_header_at(r);
    if (!pe) return std::nullopt;
    return r.u16(*pe + 4);
}

bool read_pe_layout(PeFile file, PeLayout* layout) {
    PeReader r{file};
    auto pe = pe_header_at(r);
    if (!pe) return false;
    PeLayout out;
    out.machine = r.u16(*pe + 4);
    std::uint32_t section_count = r.u16(*pe + 6);
    std::uint32_t optional_size = r.u16(*pe + 20);
    std::uint64_t opt = *pe + 24;
    if (optional_size < 2 || !r.has(opt, optional_size)) return false;
    std::uint16_t magic = r.u16(opt);
    std::uint64_t count_at = 0;
    if (magic == 0x10b && optional_size >= 96) {
        out.image_base = r.u32(opt + 28);
        count_at = opt + 92;
    } else if (magic == 0x20b && optional_size >= 112) {
        out.pe32_plus = true;
        out.image_base = r.u64(opt + 24);
        count_at = opt + 108;
    } else {
        return false;
    }
    out.size_of_image = r.u32(opt + 56);
    out.size_of_headers = r.u32(opt + 60);
    std::uint64_t directories = count_at + 4;
    std::uint64_t count = r.u32(count_at);
    auto directory = [&](std::uint32_t index) {
        std::uint64_t at = directories + 8ull * index;
        if (index >= count || at + 8 > opt + optional_size) return DataDirectory{};
        return DataDirectory{r.u32(at), r.u32(at + 4)};
    };
    out.exports = directory(EXPORT_DIRECTORY);
    out.imports = directory(IMPORT_DIRECTORY);
    out.delay_imports = directory(DELAY_IMPORT_DIRECTORY);
    out.resources = directory(RESOURCE_DIRECTORY);
    std::uint64_t table = opt + optional_size;
    if (!r.has(table, 40ull * section_count)) return false;
    out.sections.reserve(section_count);
    for (std::uint32_t i = 0; i < section_count; ++i) {
        std::uint64_t s = table + 40ull * i;
        out.sections.push_back(PeSection{r.u32(s + 12), r.u32(s + 8), r.u32(s + 16), r.u32(s + 20)});
    }
    *layout = std::move(out);
    return true;
}

std::string machine_name(std::uint16_t machine) {
    switch (machine) {
    case MACHINE_I386: return "x86";
    case MACHINE_AMD64: return "x64";
    case 0xAA64: return "ARM64";
    case 0x01C4: return "ARM";
    default: break;
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", machine);
    return text;
}

std::optional<std::uint64_t> file_offset_of(const PeReader& r, const PeLayout& layout, std::uint64_t rva,
                                            std::uint64_t length) {
    if (rva + length < rva) return std::nullopt;
    if (rva + length <= layout.size_of_headers) {
        if (r.has(rva, length)) return rva;
        return std::nullopt;
    }
    for (const PeSection& s : layout.sections) {
        if (rva < s.virtual_address || rva - s.virtual_address >= s.raw_size) continue;
        std::uint64_t at = rva - s.virtual_address;
        if (at + length > s.raw_size) return std::nullopt;
        std::uint64_t offset = static_cast<std::uint64_t>(s.raw_offset) + at;
        if (!r.has(offset, length)) return std::nullopt;
        return offset;
    }
    return std::nullopt;
}

std::optional<std::string> text_at(const PeReader& r, const PeLayout& layout, std::uint64_t rva,
                                   std::size_t max_bytes) {
    // The bytes from rva to the end of the headers or of the raw data that holds it.
    std::uint64_t offset = 0, room = 0;
    if (rva < layout.size_of_headers) {
        offset = rva;
        room = layout.size_of_headers - rva;
    } else {
        for (const PeSection& s : layout.sections) {
            if (rva < s.virtual_address || rva - s.virtual_address >= s.raw_size) continue;
            offset = static_cast<std::uint64_t>(s.raw_offset) + (rva - s.virtual_address);
            room = s.raw_size - (rva - s.virtual_address);
            break;
        }
    }
    if (room == 0 || offset >= r.file.size) return std::nullopt;
    room = std::min<std::uint64_t>({room, r.file.size - offset, static_cast<std::uint64_t>(max_bytes) + 1});
    const auto* start = reinterpret_cast<const char*>(r.file.bytes + offset);
    const void* end = std::memchr(start, 0, static_cast<std::size_t>(room));
    if (!end) return std::nullopt;
    return std::string(start, static_cast<const char*>(end));
}
