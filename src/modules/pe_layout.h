#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../files/module_info_record.h"
#include "../files/pe_bytes.h"

// The parts of a PE file's headers that the import and export readers
// need: the machine, the image base, three data directories and the
// section table, all checked to lie inside the file.

inline constexpr std::uint16_t MACHINE_I386 = 0x014c;
inline constexpr std::uint16_t MACHINE_AMD64 = 0x8664;

struct DataDirectory {
    std::uint32_t rva = 0, size = 0;
};

struct PeSection {
    std::uint32_t virtual_address = 0, virtual_size = 0, raw_size = 0, raw_offset = 0;
};

struct PeLayout {
    std::uint16_t machine = 0;
    bool pe32_plus = false;  // 64-bit thunks
    std::uint64_t image_base = 0;
    std::uint32_t size_of_image = 0, size_of_headers = 0;
    DataDirectory exports, imports, delay_imports, resources;
    std::vector<PeSection> sections;
};

// False when the file is no PE image or its headers leave the file.
bool read_pe_layout(PeFile file, PeLayout* layout);

// Whether the resource directory's top level has a manifest (type 24):
// only such a module makes an activation context of its own.
bool has_manifest_resource(PeFile file, const PeLayout& layout);

// The machine field alone; nothing when the file is no PE image.
std::optional<std::uint16_t> pe_machine(PeFile file);

// "x86", "x64", "ARM64", or the field in hexadecimal.
std::string machine_name(std::uint16_t machine);

// File offset of `length` bytes at `rva`, when all of them are in the file
// (in the headers or in one section's raw data).
std::optional<std::uint64_t> file_offset_of(const PeReader& reader, const PeLayout& layout, std::uint64_t rva,
                                            std::uint64_t length);

// The zero-terminated text at `rva`, at most max_bytes long; nothing when it
// leaves its section or has no terminator within the limit.
std::optional<std::string> text_at(const PeReader& reader, const PeLayout& layout, std::uint64_t rva,
                                   std::size_t max_bytes);
