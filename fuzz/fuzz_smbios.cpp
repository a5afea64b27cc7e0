// The SMBIOS reader on arbitrary firmware tables: every read stays inside
// the table (an exact-size copy, watched by AddressSanitizer), and the
// section printed from what it finds keeps one line per fact.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sysinfo/smbios_tables.h"
#include "sections/system_details/system_details.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    SystemDetails details;
    details.computer = read_smbios_facts(bytes.data(), bytes.size());
    std::string text = system_details_text(details);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (lines != 20) __builtin_trap();  // heading, blank line, 17 facts, closing blank line
    return 0;
}
