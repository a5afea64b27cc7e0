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

// A plain UTF-8 decoder in place of the platform's: enough for the tests of
// the portable code, which feed it well-formed text and a few broken bytes.
std::basic_string<WideChar> utf8_to_wide(const char* text, std::size_t size) {
    std::basic_string<WideChar> out;
    auto byte = [text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    for (std::size_t i = 0; i < size;) {
        unsigned char lead = byte(i);
        std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : 9;
        bool ok = extra < 4 && extra < size - i;
        char32_t code = ok ? (lead & (0x7F >> extra)) : 0;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            ok = (byte(i + k) & 0xC0) == 0x80;
            code = (code << 6) | (byte(i + k) & 0x3F);
        }
        if (!ok) {
            out += static_cast<WideChar>(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += static_cast<WideChar>(0xD800 + (code >> 10));
            out += static_cast<WideChar>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<WideChar>(code);
        }
    }
    return out;
}
