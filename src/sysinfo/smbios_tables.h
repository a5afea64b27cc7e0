#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// What the firmware's SMBIOS tables say about the computer: the BIOS
// (structure type 0) and the system (type 1). Serial numbers, the UUID and
// the SKU of type 1 are never read. A string the table does not give, or
// gives empty, is absent.
struct SmbiosFacts {
    // The tables' SMBIOS version (major, minor); absent without a table.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> version;
    std::optional<WideText> bios_vendor;
    std::optional<WideText> bios_version;
    std::optional<WideText> bios_date;
    std::optional<WideText> maker;
    std::optional<WideText> model;
    std::optional<WideText> family;
};

// Reads the tables in the form GetSystemFirmwareTable('RSMB') gives them: an
// 8-byte header (calling method, major and minor version, DMI revision, the
// table's length) and the structures. Every read stays inside `size` bytes
// and inside the structure it belongs to; a structure that runs past the
// table ends the walk, a string that is cut or whose number is past the
// structure's strings is absent. The first structure of each type counts.
// Strings are taken as UTF-8 (plain ASCII in older tables), trailing blanks
// dropped.
SmbiosFacts read_smbios_facts(const std::uint8_t* data, std::size_t size);
