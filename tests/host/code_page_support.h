#pragma once

// Lead bytes of code page 932 (Shift-JIS), for the rules that go by
// characters in double-byte code pages.
inline bool shift_jis_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

#include <string>

// Text in the host's stand-in code page (Latin-1) as the platform's wide
// form holds it, and back (a unit beyond Latin-1 keeps its low byte): for
// fakes whose tables are written in narrow text.
inline std::u16string latin1_to_wide(const std::string& text) {
    std::u16string wide;
    for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

inline std::string wide_to_latin1(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += static_cast<char>(c);
    return out;
}
