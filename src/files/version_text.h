#pragma once

#include <cstdint>
#include <string>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// "%i.%i.%i.%i" of the four 16-bit parts of a file or product version.
WideText dotted_version(std::uint32_t most_significant, std::uint32_t least_significant);
// "%i.%i.%i.%i" of the four bytes of a module-info packed version, and its
// number with 16 bits a part.
WideText packed_version_text(std::uint32_t packed);
std::uint64_t packed_version_number(std::uint32_t packed);

