#include "smbios_tables.h"

#include <cstring>

#include "../text/text_codec.h"

namespace {

constexpr std::size_t RAW_HEADER_SIZE = 8;
constexpr std::size_t STRUCTURE_HEADER_SIZE = 4;
constexpr std::uint8_t BIOS_TYPE = 0;
constexpr std::uint8_t SYSTEM_TYPE = 1;
constexpr std::uint8_t END_OF_TABLE_TYPE = 127;

// Offsets of the string numbers inside the formatted part.
constexpr std::size_t BIOS_VENDOR_AT = 0x04;
constexpr std::size_t BIOS_VERSION_AT = 0x05;
constexpr std::size_t BIOS_DATE_AT = 0x08;
constexpr std::size_t SYSTEM_MAKER_AT = 0x04;
constexpr std::size_t SYSTEM_MODEL_AT = 0x05;
constexpr std::size_t SYSTEM_FAMILY_AT = 0x1A;  // since SMBIOS 2.4

// One structure: its formatted part and the bytes of its string set, both
// inside the table.
struct Structure {
    const std::uint8_t* formatted;
    std::size_t length;
    const std::uint8_t* strings;
    std::size_t strings_size;
};

// The string that the byte at `at` of the formatted part numbers; absent for
// number 0, a field past the formatted part, a number past the strings, a
// string without its terminating NUL, or one that is blank.
std::optional<WideText> string_field(const Structure& s, std::size_t at) {
    if (at >= s.length) return std::nullopt;
    unsigned number = s.formatted[at];
    if (number == 0) return std::nullopt;
    std::size_t pos = 0;
    for (unsigned n = 1;; ++n) {
        if (pos >= s.strings_size || s.strings[pos] == 0) return std::nullopt;  // past the last string
        const void* nul = std::memchr(s.strings + pos, 0, s.strings_size - pos);
        if (!nul) return std::nullopt;  // cut
        std::size_t end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - s.strings);
        if (n == number) {
            while (end > pos && s.strings[end - 1] == ' ') --end;
            if (end == pos) return std::nullopt;
            return utf8_to_wide(reinterpret_cast<const char*>(s.strings + pos), end - pos);
        }
        pos = end + 1;
    }
}

// The end of the string set that starts at `from`: the position after its
// two closing NULs (one pair when there are no strings), or `size` when the
// table ends first.
std::size_t end_of_strings(const std::uint8_t* table, std::size_t size, std::size_t from) {
    for (std::size_t i = from; i + 1 < size; ++i)
        if (table[i] == 0 && table[i + 1] == 0) return i + 2;
    return size;
}

void read_structure(const Structure& s, std::uint8_t type, SmbiosFacts* facts, bool* bios_seen, bool* system_seen) {
    if (type == BIOS_TYPE && !*bios_seen) {
        *bios_seen = true;
        facts->bios_vendor = string_field(s, BIOS_VENDOR_AT);
        facts->bios_version = string_field(s, BIOS_VERSION_AT);
        facts->bios_date = string_field(s, BIOS_DATE_AT);
    } else if (type == SYSTEM_TYPE && !*system_seen) {
        *system_seen = true;
        facts->maker = string_field(s, SYSTEM_MAKER_AT);
        facts->model = string_field(s, SYSTEM_MODEL_AT);
        facts->family = string_field(s, SYSTEM_FAMILY_AT);
    }
}

}  // namespace

SmbiosFacts read_smbios_facts(const std::uint8_t* data, std::size_t size) {
    SmbiosFacts facts;
    if (!data || size < RAW_HEADER_SIZE) return facts;
    facts.version = std::make_pair(data[1], data[2]);
    std::uint32_t claimed = static_cast<std::uint32_t>(data[4]) | static_cast<std::uint32_t>(data[5]) << 8 |
                            static_cast<std::uint32_t>(data[6]) << 16 | static_cast<std::uint32_t>(data[7]) << 24;
    const std::uint8_t* table = data + RAW_HEADER_SIZE;
    // A table cut short is read as far as it goes.
    std::size_t table_size = size - RAW_HEADER_SIZE;
    if (claimed < table_size) table_size = claimed;

    bool bios_seen = false, system_seen = false;
    std::size_t pos = 0;
    while (pos + STRUCTURE_HEADER_SIZE <= table_size && !(bios_seen && system_seen)) {
        std::uint8_t type = table[pos];
        std::size_t length = table[pos + 1];
        if (length < STRUCTURE_HEADER_SIZE || length > table_size - pos) break;
        std::size_t strings_at = pos + length;
        std::size_t next = end_of_strings(table, table_size, strings_at);
        Structure s{table + pos, length, table + strings_at, next - strings_at};
        read_structure(s, type, &facts, &bios_seen, &system_seen);
        if (type == END_OF_TABLE_TYPE) break;
        pos = next;
    }
    return facts;
}
