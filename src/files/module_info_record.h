#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "../text/wide_char.h"

// The module-info record that a module may export as "qdmoduleinfo" or
// "wzmoduleinfo": four little-endian 32-bit words. Word 0 tells the layout.
inline constexpr std::uint32_t NARROW_RECORD_MAGIC = 0x386a56b6u;
inline constexpr std::uint32_t WIDE_RECORD_MAGIC = 0x71640000u;

enum class RecordLookup {
    found,       // record holds the four words
    no_image,    // not a PE image we can read
    no_export,   // neither name exported, forwarded, or the record is not wholly inside the image
};

// A PE file's bytes as they lie on disk (mapped as data, never run).
struct PeFile {
    const std::uint8_t* bytes;
    std::size_t size;
};

struct ModuleInfoRecord {
    std::uint32_t words[4] = {};
    std::uint64_t image_base = 0;
};

// Finds the record through the export table, "qdmoduleinfo" first. Works on
// images of either architecture.
RecordLookup find_module_info_record(PeFile file, ModuleInfoRecord* record);

// The zero-terminated text that word 3 addresses (an address in the image
// as loaded at its preferred base); empty when it lies outside the image.
// At most max_units units are taken.
std::string read_record_narrow_text(PeFile file, const ModuleInfoRecord& record, std::size_t max_units);
std::basic_string<WideChar> read_record_wide_text(PeFile file, const ModuleInfoRecord& record, std::size_t max_units);
