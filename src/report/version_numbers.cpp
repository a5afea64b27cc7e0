/*
 * Reads dotted text in one pass: digits build the current part, a dot stores it and starts the
 * next, and anything else gives nothing.
 */
#include "version_numbers.h"

std::optional<VersionNumbers> version_numbers(std::string_view text) {
    VersionNumbers numbers{};
    std::size_t part = 0;
    std::uint64_t value = 0;
    bool digits = false;
    for (char c : text) {
        if (c == '.') {
            // A fifth part would write past the array, so a dot after the fourth part fails here.
            if (!digits || part == numbers.size() - 1) return std::nullopt;
            numbers[part++] = static_cast<std::uint32_t>(value);
            value = 0;
            digits = false;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
            if (value > UINT32_MAX) return std::nullopt;
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits || part != numbers.size() - 1) return std::nullopt;
    numbers[part] = static_cast<std::uint32_t>(value);
    return numbers;
}
