// Host stand-in for the platform's ANSI code page: Latin-1, one byte per code
// unit. Code units above U+00FF become "?"; a surrogate pair is one character
// and becomes one "?".
#include "text_codec.h"

#include <cstring>

std::size_t ansi_to_wide_count(const char* text) {
    return text ? std::strlen(text) : 0;
}

std::size_t ansi_to_wide(const char* text, WideChar* out, std::size_t capacity) {
    if (capacity == 0) return 0;
    std::size_t n = 0;
    if (text) {
        for (; text[n] != '\0' && n + 1 < capacity; ++n)
            out[n] = static_cast<WideChar>(static_cast<unsigned char>(text[n]));
    }
    out[n] = 0;
    return n;
}

std::string wide_to_ansi(const WideChar* text, std::size_t units) {
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        auto unit = static_cast<unsigned>(text[i]);
        if (unit <= 0xFF) {
            out += static_cast<char>(unit);
            continue;
        }
        bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units) {
            auto next = static_cast<unsigned>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) ++i;
        }
        out += '?';
    }
    return out;
}
