#pragma once

// The smallest PE32 image a reader accepts: headers and one section whose
// bytes (at RVA 0x1000) the test lays out, and the import directory
// pointing where the test says. For tables no linker would write.
#include <cstdint>
#include <string>

inline void put_u16(std::string& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}
inline void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
    put_u16(bytes, at, value & 0xFFFF);
    put_u16(bytes, at + 2, value >> 16);
}

inline constexpr std::uint32_t BUILT_SECTION_RVA = 0x1000;

inline std::string built_pe32(const std::string& section, std::uint32_t import_rva, std::uint32_t import_size) {
    constexpr std::size_t HEADERS = 0x200, PE = 0x40, OPT = PE + 24, OPTIONAL_SIZE = 0xE0;
    std::string bytes(HEADERS, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put_u32(bytes, 0x3C, PE);
    bytes.replace(PE, 4, std::string("PE\0\0", 4));
    put_u16(bytes, PE + 4, 0x014c);
    put_u16(bytes, PE + 6, 1);
    put_u16(bytes, PE + 20, OPTIONAL_SIZE);
    put_u16(bytes, OPT, 0x10b);
    put_u32(bytes, OPT + 28, 0x400000);
    std::uint32_t virtual_size = static_cast<std::uint32_t>((section.size() + 0xFFF) & ~std::size_t{0xFFF});
    put_u32(bytes, OPT + 56, BUILT_SECTION_RVA + virtual_size);
    put_u32(bytes, OPT + 60, HEADERS);
    put_u32(bytes, OPT + 92, 16);
    put_u32(bytes, OPT + 96 + 8, import_rva);
    put_u32(bytes, OPT + 96 + 12, import_size);
    std::size_t header = OPT + OPTIONAL_SIZE;
    bytes.replace(header, 5, ".data");
    put_u32(bytes, header + 8, static_cast<std::uint32_t>(section.size()));
    put_u32(bytes, header + 12, BUILT_SECTION_RVA);
    put_u32(bytes, header + 16, static_cast<std::uint32_t>(section.size()));
    put_u32(bytes, header + 20, HEADERS);
    return bytes + section;
}
