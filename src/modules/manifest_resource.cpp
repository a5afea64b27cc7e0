#include "manifest_resource.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "manifest_identity.h"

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

// Reads the manifests a context is made from. Any doubt about a manifest
// (a resource that cannot be read) counts as a redirection, with no key.
struct ManifestScan {
    const ResourceWalk& walk;
    ContextManifests out;

    void damaged() {
        out.may_redirect = true;
        out.shared_key.reset();
    }

    // Its text, without the manifest's own identity, goes to the key while
    // every text before it could go there too.
    void add_text(std::uint32_t id, std::optional<std::uint32_t> language, const unsigned char* bytes,
                  std::uint32_t size) {
        if (text_names_redirection(bytes, size)) out.may_redirect = true;
        if (!out.shared_key) return;
        auto shared = text_without_own_identity(std::string_view(reinterpret_cast<const char*>(bytes), size));
        if (!shared) {
            out.shared_key.reset();
            return;
        }
        // The name, language and length first: no two lists of texts give
        // one key. The language of a name's only manifest picks nothing.
        *out.shared_key += std::to_string(id) + ' ' + (language ? std::to_string(*language) : "any") + ' ' +
                           std::to_string(shared->size());
        *out.shared_key += '\n' + *shared;
    }

    // Every manifest under one name: each language's data.
    void languages(std::uint32_t id, std::uint32_t offset) {
        std::uint64_t at = 0;
        std::uint32_t count = 0;
        if (!walk.entries(offset, &at, &count)) return damaged();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t target = walk.r.u32(at + 8ull * i + 4);
            if (target & SUBDIRECTORY) return damaged();
            auto data = file_offset_of(walk.r, walk.layout, walk.layout.resources.rva + std::uint64_t{target}, 16);
            if (!data) return damaged();
            std::uint32_t rva = walk.r.u32(*data), size = walk.r.u32(*data + 4);
            auto text = file_offset_of(walk.r, walk.layout, rva, size);
            if (!text) return damaged();
            std::optional<std::uint32_t> language;
            if (count > 1) language = walk.r.u32(at + 8ull * i);
            add_text(id, language, walk.r.file.bytes + *text, size);
        }
    }

    void types() {
        std::uint64_t types = 0;
        std::uint32_t type_count = 0;
        if (!walk.entries(0, &types, &type_count)) return;  // no readable resources: no manifest either
        for (std::uint32_t t = 0; t < type_count; ++t) {
            if (walk.r.u32(types + 8ull * t) != MANIFEST_TYPE) continue;
            std::uint32_t names_at = walk.r.u32(types + 8ull * t + 4);
            std::uint64_t names = 0;
            std::uint32_t name_count = 0;
            if (!(names_at & SUBDIRECTORY) || !walk.entries(names_at & ~SUBDIRECTORY, &names, &name_count))
                return damaged();
            for (std::uint32_t n = 0; n < name_count; ++n) {
                // Only these two make a context: a program's (1) and a DLL's (2).
                std::uint32_t id = walk.r.u32(names + 8ull * n);
                if (id != PROGRAM_MANIFEST && id != DLL_MANIFEST) continue;
                std::uint32_t languages_at = walk.r.u32(names + 8ull * n + 4);
                if (!(languages_at & SUBDIRECTORY)) return damaged();
                languages(id, languages_at & ~SUBDIRECTORY);
                if (out.may_redirect && !out.shared_key) return;  // nothing left to learn
            }
        }
    }
};

}  // namespace

ContextManifests read_context_manifests(PeFile file, const PeLayout& layout) {
    if (layout.resources.rva == 0) return {};
    ResourceWalk walk{PeReader{file}, layout};
    ManifestScan scan{walk, {false, std::string()}};
    scan.types();
    if (!scan.out.may_redirect) scan.out.shared_key.reset();
    return scan.out;
}

bool manifest_may_redirect_dlls(PeFile file, const PeLayout& layout) {
    return read_context_manifests(file, layout).may_redirect;
}
