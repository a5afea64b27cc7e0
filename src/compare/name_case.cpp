#include "name_case.h"

#include <cstdint>
#include <vector>

#include "../text/upper_case.h"

namespace {

// The length of the UTF-8 sequence of a BMP character at `at`, or 0 where
// none stands (a four-byte sequence included: no case there to fold).
std::size_t bmp_sequence(std::string_view text, std::size_t at, std::uint32_t* code) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto follows = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    unsigned char lead = byte(at);
    if (lead >= 0xC2 && lead < 0xE0 && follows(at + 1)) {
        *code = (std::uint32_t{lead} & 0x1F) << 6 | (byte(at + 1) & 0x3F);
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0 && follows(at + 1) && follows(at + 2)) {
        *code = (std::uint32_t{lead} & 0x0F) << 12 | std::uint32_t(byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F);
        return *code >= 0x800 ? 3 : 0;
    }
    return 0;
}

void append_bmp(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string name_in_upper_case(std::string_view utf8) {
    const std::vector<WideChar>& table = system_upper_case();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            append_bmp(out, static_cast<std::uint16_t>(table[lead]));
            ++at;
            continue;
        }
        std::uint32_t code = 0;
        std::size_t length = bmp_sequence(utf8, at, &code);
        if (length == 0) {
            out += utf8[at++];
            continue;
        }
        append_bmp(out, static_cast<std::uint16_t>(table[code]));
        at += length;
    }
    return out;
}
