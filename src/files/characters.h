#pragma once

#include <cstddef>

#include "../text/wide_char.h"
#include "lead_byte.h"

// The units of the character that starts at s[i] (i < n): in 8-bit text a
// lead byte and its trail byte in a double-byte code page (when is_lead_byte
// says so), in UTF-16 a surrogate pair; one unit otherwise. The text rules
// that look for "\", ".", "?" or "[" step by it, so that no part of a longer
// character is ever taken for one of them.
inline std::size_t character_width(const char* s, std::size_t i, std::size_t n, LeadBytePredicate is_lead_byte) {
    return is_lead_byte && is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < n ? 2 : 1;
}

inline std::size_t character_width(const WideChar* s, std::size_t i, std::size_t n, LeadBytePredicate) {
    bool pair = s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
    return pair ? 2 : 1;
}
