/*
 * Reads a PE file's bytes directly to decide whether it is a module and to find its version
 * resource, answering unsure wherever the bytes leave room for doubt. check_module_image checks
 * the MZ and PE signatures. find_version_resource repeats that check, reads the section table and
 * the resource directory entry through read_headers, and places the resource tree inside one
 * section's raw data. It then walks root, type 16, name 1 and a single language down to the data
 * entry. version_block_of turns the found bytes into the block the header describes.
 */
#include "module_view.h"

#include <cstring>

#include "pe_bytes.h"

namespace {

// High bit of a resource entry word: on a name it marks a string name, on an offset it marks a
// subdirectory rather than a data entry.
constexpr std::uint32_t SUBDIRECTORY = 0x80000000u;
constexpr std::uint32_t RT_VERSION = 16;
constexpr std::uint32_t VERSION_NAME = 1;
constexpr std::uint32_t RESOURCE_DIRECTORY_INDEX = 2;

struct Section {
    std::uint32_t virtual_address, raw_size, raw_offset;
};

struct Headers {
    std::vector<Section> sections;
    std::uint32_t resource_rva = 0, resource_size = 0;
};

// The section table and the resource directory's place; false when any of
// it is not plainly inside the file.
bool read_headers(const PeReader& b, Headers* h) {
    std::uint64_t pe = b.u32(0x3C);
    if (!b.has(pe, 24)) return false;
    std::uint32_t section_count = b.u16(pe + 6);
    std::uint32_t optional_size = b.u16(pe + 20);
    std::uint64_t opt = pe + 24;
    if (!b.has(opt, optional_size) || optional_size < 2) return false;
    std::uint32_t magic = b.u16(opt);
    std::uint64_t count_at, directories;
    // The data directory count and array sit at different places in PE32 (0x10b) and PE32+ (0x20b)
    // optional headers, so the resource entry lands at opt + 112 for PE32 and at opt + 128 for
    // PE32+.
    if (magic == 0x10b) {
        count_at = opt + 92;
        directories = opt + 96;
    } else if (magic == 0x20b) {
        count_at = opt + 108;
        directories = opt + 112;
    } else {
        return false;
    }
    std::uint64_t entry = directories + 8 * RESOURCE_DIRECTORY_INDEX;
    // The count and the resource entry must both lie inside the optional header's declared size,
    // and the count must reach past index 2; otherwise the header has no resource entry.
    if (count_at + 4 > opt + optional_size || entry + 8 > opt + optional_size) return false;
    if (b.u32(count_at) <= RESOURCE_DIRECTORY_INDEX) return false;
    h->resource_rva = b.u32(entry);
    h->resource_size = b.u32(entry + 4);
    std::uint64_t table = opt + optional_size;
    // Sections follow the optional header as 40-byte records, and each one's raw data must lie
    // wholly in the file.
    if (!b.has(table, 40ull * section_count)) return false;
    for (std::uint32_t i = 0; i < section_count; ++i) {
        std::uint64_t s = table + 40ull * i;
        Section section{b.u32(s + 12), b.u32(s + 16), b.u32(s + 20)};
        if (!b.has(section.raw_offset, section.raw_size)) return false;
        h->sections.push_back(section);
    }
    return true;
}

// The file offset of `length` bytes at `rva`, when they lie in one section's
// raw data.
bool file_offset(const Headers& h, std::uint64_t rva, std::uint64_t length, std::uint64_t* out) {
    for (const Section& s : h.sections) {
        // The first section whose raw data holds rva decides, and a run that spills past that raw
        // data gives false. Example: virtual address 0x1000, raw size 0x200 and raw offset 0x400
        // map rva 0x1100 with length 0x80 to offset 0x500.
        if (rva < s.virtual_address || rva - s.virtual_address >= s.raw_size) continue;
        if (rva - s.virtual_address + length > s.raw_size) return false;
        *out = s.raw_offset + (rva - s.virtual_address);
        return true;
    }
    return false;
}

// One level of the resource tree, read whole and checked.
struct Directory {
    std::uint64_t at = 0;  // file offset of the directory
    std::uint32_t named = 0, ids = 0;
};

// The 16-byte header sits at base + offset, with the named and id counts at bytes 12 and 14, and
// all its 8-byte entries must end by end, the end of the section's raw data.
bool read_directory(const PeReader& b, std::uint64_t base, std::uint64_t end, std::uint64_t offset, Directory* d) {
    d->at = base + offset;
    if (d->at + 16 > end || !b.has(d->at, 16)) return false;
    d->named = b.u16(d->at + 12);
    d->ids = b.u16(d->at + 14);
    return d->at + 16 + 8ull * (d->named + d->ids) <= end;
}

enum class Find { found, absent, unsure };

// The id entry's target; the platform searches the id entries as a sorted
// list, so entries out of order leave the answer to it.
Find find_id(const PeReader& b, const Directory& d, std::uint32_t id, std::uint32_t* target) {
    std::uint64_t first = d.at + 16 + 8ull * d.named;
    std::uint32_t previous = 0;
    Find result = Find::absent;
    for (std::uint32_t i = 0; i < d.ids; ++i) {
        std::uint32_t name = b.u32(first + 8ull * i);
        // A string-name entry among the ids, or an id not strictly above the one before it (a
        // duplicate included), means the list is unsorted.
        if ((name & SUBDIRECTORY) != 0 || (i > 0 && name <= previous)) return Find::unsure;
        previous = name;
        if (name == id) {
            *target = b.u32(first + 8ull * i + 4);
            result = Find::found;
        }
    }
    return result;
}

// Whether a named entry of the root is the type "MUI": such a module's
// strings may come from its language file.
bool has_mui_type(const PeReader& b, std::uint64_t base, std::uint64_t end, const Directory& root, bool* unsure) {
    for (std::uint32_t i = 0; i < root.named; ++i) {
        std::uint32_t name = b.u32(root.at + 16 + 8ull * i);
        std::uint64_t text = base + (name & ~SUBDIRECTORY);
        // A named entry must carry the high bit and point at a length-prefixed UTF-16 string
        // inside the section; anything else cannot be judged.
        if ((name & SUBDIRECTORY) == 0 || text + 2 > end) {
            *unsure = true;
            return false;
        }
        std::uint32_t length = b.u16(text);
        if (text + 2 + 2ull * length > end) {
            *unsure = true;
            return false;
        }
        if (length == 3 && b.u16(text + 2) == 'M' && b.u16(text + 4) == 'U' && b.u16(text + 6) == 'I') return true;
    }
    return false;
}

}  // namespace

ImageCheck check_module_image(PeFile file) {
    PeReader b{file};
    if (!b.has(0, 2) || file.bytes[0] != 'M' || file.bytes[1] != 'Z') return ImageCheck::not_module;
    if (!b.has(0, 64)) return ImageCheck::unsure;
    std::uint32_t e_lfanew = b.u32(0x3C);
    // An e_lfanew this large, or one past the file's end, is left unsure rather than refused.
    if (e_lfanew >= 0x10000000u || !b.has(e_lfanew, 4)) return ImageCheck::unsure;
    if (std::memcmp(file.bytes + e_lfanew, "PE\0\0", 4) != 0) return ImageCheck::not_module;
    return b.has(e_lfanew, 24) ? ImageCheck::module : ImageCheck::unsure;
}

VersionLookup find_version_resource(PeFile file, const std::uint8_t** data, std::size_t* size) {
    PeReader b{file};
    Headers h;
    if (check_module_image(file) != ImageCheck::module || !read_headers(b, &h)) return VersionLookup::unsure;
    // No size and no address means no resources, while a zero size with an address is doubtful.
    if (h.resource_size == 0) return h.resource_rva == 0 ? VersionLookup::none : VersionLookup::unsure;
    // The directories must lie in the raw data of the section that holds the root.
    std::uint64_t base = 0, end = 0;
    bool placed = false;
    for (const Section& s : h.sections) {
        if (h.resource_rva < s.virtual_address || h.resource_rva - s.virtual_address >= s.raw_size) continue;
        base = s.raw_offset + (h.resource_rva - s.virtual_address);
        end = static_cast<std::uint64_t>(s.raw_offset) + s.raw_size;
        placed = true;
        break;
    }
    if (!placed) return VersionLookup::unsure;

    Directory root, type, name;
    if (!read_directory(b, base, end, 0, &root)) return VersionLookup::unsure;
    bool unsure = false;
    // An MUI type, or a name that cannot be read, leaves the choice to the platform.
    if (has_mui_type(b, base, end, root, &unsure) || unsure) return VersionLookup::unsure;
    std::uint32_t target = 0;
    Find found = find_id(b, root, RT_VERSION, &target);
    if (found != Find::found) return found == Find::absent ? VersionLookup::none : VersionLookup::unsure;
    if ((target & SUBDIRECTORY) == 0 || !read_directory(b, base, end, target & ~SUBDIRECTORY, &type))
        return VersionLookup::unsure;
    found = find_id(b, type, VERSION_NAME, &target);
    if (found != Find::found) return found == Find::absent ? VersionLookup::none : VersionLookup::unsure;
    if ((target & SUBDIRECTORY) == 0 || !read_directory(b, base, end, target & ~SUBDIRECTORY, &name))
        return VersionLookup::unsure;
    // One language: every platform takes that one.
    if (name.named + name.ids != 1) return VersionLookup::unsure;
    // The lone entry's second word, at 16 + 4, is an offset from the tree's root, and it must
    // reach a 16-byte data entry, not a subdirectory.
    std::uint32_t leaf = b.u32(name.at + 16 + 4);
    std::uint64_t entry = base + leaf;
    if ((leaf & SUBDIRECTORY) != 0 || entry + 16 > end) return VersionLookup::unsure;
    std::uint32_t rva = b.u32(entry), length = b.u32(entry + 4);
    std::uint64_t offset = 0;
    // The data entry gives an address, not a file offset, so the bytes must lie in one section's
    // raw data. Six bytes at least ensure the length word and the byte at offset 4 exist.
    if (length < 6 || !file_offset(h, rva, length, &offset) || !b.has(offset, length)) return VersionLookup::unsure;
    // A block whose key starts with a printable byte is read as a 16-bit block.
    if (file.bytes[offset + 4] >= ' ') return VersionLookup::unsure;
    *data = file.bytes + offset;
    *size = length;
    return VersionLookup::found;
}

std::vector<unsigned char> version_block_of(const std::uint8_t* data, std::size_t size) {
    // The block is zero-filled and holds twice the size plus four bytes. Example: size 100 gives
    // 204 bytes, and a length of 92 in the first two bytes puts FE2X at 92 to 95. A length above
    // 200 writes no marker.
    std::vector<unsigned char> block(size * 2 + 4, 0);
    std::memcpy(block.data(), data, size);
    std::size_t length = static_cast<std::size_t>(data[0] | (data[1] << 8));
    if (block.size() >= length + 4) std::memcpy(block.data() + length, "FE2X", 4);
    return block;
}
