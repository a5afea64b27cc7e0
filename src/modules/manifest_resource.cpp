#include "manifest_resource.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr std::uint32_t MANIFEST_TYPE = 24;
constexpr std::uint32_t PROGRAM_MANIFEST = 1, DLL_MANIFEST = 2;
constexpr std::uint32_t SUBDIRECTORY = 0x80000000u;
// Past this many entries on one level the directory counts as damaged.
constexpr std::uint32_t MAX_ENTRIES = 4096;

struct ResourceWalk {
    PeReader r;
    const PeLayout& layout;

    // The file offset of the directory entries at `offset` in the resource
    // data, and their count; false when they leave the file.
    bool entries(std::uint32_t offset, std::uint64_t* at, std::uint32_t* count) const {
        auto header = file_offset_of(r, layout, layout.resources.rva + std::uint64_t{offset}, 16);
        if (!header) return false;
        *count = std::uint32_t{r.u16(*header + 12)} + r.u16(*header + 14);
        if (*count > MAX_ENTRIES) return false;
        auto list = file_offset_of(r, layout, layout.resources.rva + std::uint64_t{offset} + 16, 8ull * *count);
        if (!list) return false;
        *at = *list;
        return true;
    }
};

bool text_names_redirection(const unsigned char* bytes, std::size_t size) {
    std::string lower;
    lower.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char c = bytes[i];
        // A NUL byte or a UTF-16 byte-order mark: text this scan cannot read.
        if (c == 0) return true;
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c));
    }
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) return true;
    return lower.find("dependen") != std::string::npos || lower.find("file") != std::string::npos;
}

// Every manifest under one name: each language's data.
bool language_may_redirect(const ResourceWalk& walk, std::uint32_t offset) {
    std::uint64_t at = 0;
    std::uint32_t count = 0;
    if (!walk.entries(offset, &at, &count)) return true;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t target = walk.r.u32(at + 8ull * i + 4);
        if (target & SUBDIRECTORY) return true;
        auto data = file_offset_of(walk.r, walk.layout, walk.layout.resources.rva + std::uint64_t{target}, 16);
        if (!data) return true;
        std::uint32_t rva = walk.r.u32(*data), size = walk.r.u32(*data + 4);
        auto text = file_offset_of(walk.r, walk.layout, rva, size);
        if (!text || text_names_redirection(walk.r.file.bytes + *text, size)) return true;
    }
    return false;
}

}  // namespace

bool manifest_may_redirect_dlls(PeFile file, const PeLayout& layout) {
    if (layout.resources.rva == 0) return false;
    ResourceWalk walk{PeReader{file}, layout};
    std::uint64_t types = 0;
    std::uint32_t type_count = 0;
    if (!walk.entries(0, &types, &type_count)) return false;  // no readable resources: no manifest either
    for (std::uint32_t t = 0; t < type_count; ++t) {
        if (walk.r.u32(types + 8ull * t) != MANIFEST_TYPE) continue;
        std::uint32_t names_at = walk.r.u32(types + 8ull * t + 4);
        std::uint64_t names = 0;
        std::uint32_t name_count = 0;
        if (!(names_at & SUBDIRECTORY) || !walk.entries(names_at & ~SUBDIRECTORY, &names, &name_count)) return true;
        for (std::uint32_t n = 0; n < name_count; ++n) {
            // Only these two make a context: a program's (1) and a DLL's (2).
            std::uint32_t id = walk.r.u32(names + 8ull * n);
            if (id != PROGRAM_MANIFEST && id != DLL_MANIFEST) continue;
            std::uint32_t languages_at = walk.r.u32(names + 8ull * n + 4);
            if (!(languages_at & SUBDIRECTORY) || language_may_redirect(walk, languages_at & ~SUBDIRECTORY))
                return true;
        }
    }
    return false;
}
