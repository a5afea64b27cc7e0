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
            std::uint64_t s = sections + 40ull * i;
            std::uint32_t virtual_address = r.u32(s + 12);
            std::uint32_t raw_size = r.u32(s + 16);
            std::uint32_t raw_offset = r.u32(s + 20);
            if (rva < virtual_address || rva - virtual_address >= raw_size) continue;
            if (rva - virtual_address + length > raw_size) return std::nullopt;
            std::uint64_t offset = raw_offset + (rva - virtual_address);
            if (!r.has(offset, length)) return std::nullopt;
            return offset;
        }
        return std::nullopt;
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

// RVA of the export named `name`, unless it is absent or forwarded.
std::optional<std::uint32_t> export_rva(const Image& img, const char* name) {
    if (img.export_rva == 0) return std::nullopt;
    auto dir = img.offset_of(img.export_rva, 40);
    if (!dir) return std::nullopt;
    const PeReader& r = img.r;
    std::uint32_t function_count = r.u32(*dir + 20);
    std::uint32_t name_count = r.u32(*dir + 24);
    auto functions = img.offset_of(r.u32(*dir + 28), 4ull * function_count);
    auto names = img.offset_of(r.u32(*dir + 32), 4ull * name_count);
    auto ordinals = img.offset_of(r.u32(*dir + 36), 2ull * name_count);
    if (!functions || !names || !ordinals) return std::nullopt;
    std::size_t name_length = std::strlen(name);
    for (std::uint32_t i = 0; i < name_count; ++i) {
        auto text = img.offset_of(r.u32(*names + 4ull * i), name_length + 1);
        if (!text || std::memcmp(r.file.bytes + *text, name, name_length + 1) != 0) continue;
        std::uint16_t index = r.u16(*ordinals + 2ull * i);
        if (index >= function_count) return std::nullopt;
        std::uint32_t rva = r.u32(*functions + 4ull * index);
        // An address inside the export directory is a forwarder text.
        if (rva >= img.export_rva && rva - img.export_rva < img.export_size) return std::nullopt;
        return rva;
    }
    return std::nullopt;
}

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
    // An export that is forwarded or whose record leaves the image counts
    // as absent.
    auto record_offset = [&](const char* name) -> std::optional<std::uint64_t> {
        auto rva = export_rva(img, name);
        return rva ? img.offset_of(*rva, 16) : std::nullopt;
    };
    auto at = record_offset("qdmoduleinfo");
    if (!at) at = record_offset("wzmoduleinfo");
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
