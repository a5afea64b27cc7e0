#include "module_info_record.h"

#include "pe_bytes.h"

#include <cstring>
#include <optional>

namespace {

struct Image {
    PeReader r;
    std::uint64_t image_base = 0;
    std::uint32_t size_of_image = 0;
    std::uint32_t size_of_headers = 0;
    std::uint32_t export_rva = 0;
    std::uint32_t export_size = 0;
    std::uint64_t sections = 0;  // file offset of the section table
    std::uint16_t section_count = 0;

    // File offset of `length` bytes at `rva`, when they all lie in the file
    // and inside the image.
    std::optional<std::uint64_t> offset_of(std::uint64_t rva, std::uint64_t length) const {
        if (rva + length > size_of_image || rva + length < rva) return std::nullopt;
        if (rva + length <= size_of_headers) {
            if (r.has(rva, length)) return rva;
            return std::nullopt;
        }
        for (std::uint16_t i = 0; i < section_count; ++i) {
            if (holds(i, rva)) return offset_in(i, rva, length);
        }
        return std::nullopt;
    }

    std::uint32_t virtual_address(std::uint16_t i) const { return r.u32(sections + 40ull * i + 12); }
    std::uint32_t raw_size(std::uint16_t i) const { return r.u32(sections + 40ull * i + 16); }

    // Whether section i's file bytes cover the byte at rva.
    bool holds(std::uint16_t i, std::uint64_t rva) const {
        return rva >= virtual_address(i) && rva - virtual_address(i) < raw_size(i);
    }

    // As offset_of, once section i is known to be the one that holds rva.
    std::optional<std::uint64_t> offset_in(std::uint16_t i, std::uint64_t rva, std::uint64_t length) const {
        std::uint64_t at = rva - virtual_address(i);
        if (at + length > raw_size(i)) return std::nullopt;
        std::uint64_t offset = r.u32(sections + 40ull * i + 20) + at;
        if (!r.has(offset, length)) return std::nullopt;
        return offset;
    }

    // Whether no two sections' file bytes cover the same address: then the
    // section that holds an address is the only one, and a run of look-ups
    // may start with the section the previous one found.
    bool sections_apart() const {
        // The loader refuses more than 96 sections; a table longer than
        // that is odd, and a pairwise check of it could take long.
        if (section_count > 96) return false;
        for (std::uint16_t i = 0; i < section_count; ++i) {
            for (std::uint16_t j = i + 1; j < section_count; ++j) {
                std::uint64_t a = virtual_address(i), b = virtual_address(j);
                if (raw_size(i) && raw_size(j) && a < b + raw_size(j) && b < a + raw_size(i)) return false;
            }
        }
        return true;
    }
};

bool open_image(PeFile file, Image* image) {
    PeReader r{file};
    if (!file.bytes || !r.has(0, 64) || file.bytes[0] != 'M' || file.bytes[1] != 'Z') return false;
    std::uint64_t pe = r.u32(0x3C);
    if (!r.has(pe, 24) || std::memcmp(file.bytes + pe, "PE\0\0", 4) != 0) return false;
    std::uint16_t section_count = r.u16(pe + 6);
    std::uint16_t optional_size = r.u16(pe + 20);
    std::uint64_t opt = pe + 24;
    if (!r.has(opt, optional_size) || optional_size < 2) return false;
    std::uint16_t magic = r.u16(opt);
    std::uint64_t directories;
    std::uint64_t directory_count_at;
    Image img{r};
    if (magic == 0x10b) {
        if (optional_size < 96) return false;
        img.image_base = r.u32(opt + 28);
        directory_count_at = opt + 92;
        directories = opt + 96;
    } else if (magic == 0x20b) {
        if (optional_size < 112) return false;
        img.image_base = r.u64(opt + 24);
        directory_count_at = opt + 108;
        directories = opt + 112;
    } else {
        return false;
    }
    img.size_of_image = r.u32(opt + 56);
    img.size_of_headers = r.u32(opt + 60);
    std::uint32_t directory_count = r.u32(directory_count_at);
    if (directory_count >= 1 && directories + 8 <= opt + optional_size) {
        img.export_rva = r.u32(directories);
        img.export_size = r.u32(directories + 4);
    }
    img.sections = opt + optional_size;
    img.section_count = section_count;
    if (!r.has(img.sections, 40ull * section_count)) return false;
    *image = img;
    return true;
}

// The export directory's tables, where they all lie in the file.
struct ExportTables {
    std::uint32_t function_count = 0;
    std::uint32_t name_count = 0;
    std::uint64_t functions = 0;
    std::uint64_t names = 0;
    std::uint64_t ordinals = 0;
};

std::optional<ExportTables> export_tables(const Image& img) {
    if (img.export_rva == 0) return std::nullopt;
    auto dir = img.offset_of(img.export_rva, 40);
    if (!dir) return std::nullopt;
    const PeReader& r = img.r;
    ExportTables t;
    t.function_count = r.u32(*dir + 20);
    t.name_count = r.u32(*dir + 24);
    auto functions = img.offset_of(r.u32(*dir + 28), 4ull * t.function_count);
    auto names = img.offset_of(r.u32(*dir + 32), 4ull * t.name_count);
    auto ordinals = img.offset_of(r.u32(*dir + 36), 2ull * t.name_count);
    if (!functions || !names || !ordinals) return std::nullopt;
    t.functions = *functions;
    t.names = *names;
    t.ordinals = *ordinals;
    return t;
}

// RVA of the export that name slot i names, unless it is forwarded.
std::optional<std::uint32_t> export_rva_at(const Image& img, const ExportTables& t, std::uint32_t i) {
    const PeReader& r = img.r;
    std::uint16_t index = r.u16(t.ordinals + 2ull * i);
    if (index >= t.function_count) return std::nullopt;
    std::uint32_t rva = r.u32(t.functions + 4ull * index);
    // An address inside the export directory is a forwarder text.
    if (rva >= img.export_rva && rva - img.export_rva < img.export_size) return std::nullopt;
    return rva;
}

// The two names the record is exported under, in the order they are
// tried; both as long, and alike after their first two letters.
constexpr const char* RECORD_NAMES[2] = {"qdmoduleinfo", "wzmoduleinfo"};
constexpr std::size_t RECORD_NAME_BYTES = 13;  // with the terminator

// The first name slot of each record name, in one pass over the names,
// instead of a pass per name. Stops at the first slot of the first name
// (the second is wanted only when the first fails), so `from` resumes it.
struct RecordNameSearch {
    const Image& img;
    const ExportTables& t;
    bool sections_apart;
    std::uint32_t next = 0;  // the next slot to read
    std::optional<std::uint32_t> first[2];
    std::uint16_t hint = 0;  // the section the previous name lay in

    std::optional<std::uint64_t> name_offset(std::uint32_t rva) {
        std::uint64_t end = static_cast<std::uint64_t>(rva) + RECORD_NAME_BYTES;
        if (sections_apart && end > img.size_of_headers && end <= img.size_of_image && hint < img.section_count &&
            img.holds(hint, rva))
            return img.offset_in(hint, rva, RECORD_NAME_BYTES);
        auto offset = img.offset_of(rva, RECORD_NAME_BYTES);
        if (offset && sections_apart && end > img.size_of_headers) {
            for (std::uint16_t i = 0; i < img.section_count; ++i)
                if (img.holds(i, rva)) hint = i;
        }
        return offset;
    }

    // Reads on until name n's first slot is known or the names end.
    std::optional<std::uint32_t> slot_of(int n) {
        const PeReader& r = img.r;
        while (!first[n] && next < t.name_count) {
            std::uint32_t i = next++;
            auto text = name_offset(r.u32(t.names + 4ull * i));
            if (!text) continue;
            const unsigned char* bytes = r.file.bytes + *text;
            if (std::memcmp(bytes + 2, RECORD_NAMES[0] + 2, RECORD_NAME_BYTES - 2) != 0) continue;
            for (int k = 0; k < 2; ++k)
                if (!first[k] && bytes[0] == RECORD_NAMES[k][0] && bytes[1] == RECORD_NAMES[k][1]) first[k] = i;
        }
        return first[n];
    }
};

// RVA of the text that word 3 points to, taken as an address at the image's
// preferred base (its low 32 bits, as the word holds).
std::uint64_t text_rva(const ModuleInfoRecord& record) {
    return static_cast<std::uint32_t>(record.words[3] - static_cast<std::uint32_t>(record.image_base));
}

template <typename Unit>
std::basic_string<Unit> read_text(PeFile file, const ModuleInfoRecord& record, std::size_t max_units) {
    std::basic_string<Unit> out;
    Image img{PeReader{file}};
    if (!open_image(file, &img)) return out;
    std::uint64_t rva = text_rva(record);
    for (std::size_t i = 0; i < max_units; ++i) {
        auto at = img.offset_of(rva + i * sizeof(Unit), sizeof(Unit));
        if (!at) return {};  // runs out of the image before its terminator
        Unit unit = sizeof(Unit) == 1 ? static_cast<Unit>(file.bytes[*at])
                                      : static_cast<Unit>(img.r.u16(*at));
        if (unit == 0) break;
        out += unit;
    }
    return out;
}

}  // namespace

RecordLookup find_module_info_record(PeFile file, ModuleInfoRecord* record) {
    Image img{PeReader{file}};
    if (!open_image(file, &img)) return RecordLookup::no_image;
    auto tables = export_tables(img);
    if (!tables) return RecordLookup::no_export;
    RecordNameSearch search{img, *tables, img.sections_apart(), 0, {}, 0};
    // An export that is forwarded or whose record leaves the image counts
    // as absent.
    auto record_offset = [&](int n) -> std::optional<std::uint64_t> {
        auto slot = search.slot_of(n);
        auto rva = slot ? export_rva_at(img, *tables, *slot) : std::nullopt;
        return rva ? img.offset_of(*rva, 16) : std::nullopt;
    };
    auto at = record_offset(0);
    if (!at) at = record_offset(1);
    if (!at) return RecordLookup::no_export;
    for (int i = 0; i < 4; ++i) record->words[i] = img.r.u32(*at + 4ull * i);
    record->image_base = img.image_base;
    return RecordLookup::found;
}

std::string read_record_narrow_text(PeFile file, const ModuleInfoRecord& record, std::size_t max_units) {
    return read_text<char>(file, record, max_units);
}

std::basic_string<WideChar> read_record_wide_text(PeFile file, const ModuleInfoRecord& record, std::size_t max_units) {
    return read_text<WideChar>(file, record, max_units);
}
