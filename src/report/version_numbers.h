#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// A version written as four numbers ("3.4.2.10") as those numbers, so that
// a reader orders versions as numbers rather than as text, where "3.4.10.0"
// sorts before "3.4.2.10". Nothing for any other text: fewer or more parts,
// an empty part, a sign, blanks, words ("1.0 beta"), or a part beyond 32
// bits (Windows keeps 16 bits a part; a wider one is no Windows version).
// Leading zeros are read as the number ("5.01" is 5.1).
using VersionNumbers = std::array<std::uint32_t, 4>;

std::optional<VersionNumbers> version_numbers(std::string_view text);
