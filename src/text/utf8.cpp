#include "utf8.h"

#include <cstdint>
#include <vector>

#include "text_codec.h"

namespace {

void append_code_point(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string wide_to_utf8(const WideChar* text, std::size_t units) {
    std::string out;
    out.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        auto unit = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i]));
        if (is_high_surrogate(unit) && i + 1 < units &&
            is_low_surrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            auto low = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[++i]));
            append_code_point(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
            append_code_point(out, 0xFFFD);
        } else {
            append_code_point(out, unit);
        }
    }
    return out;
}

std::string wide_to_utf8(const std::basic_string<WideChar>& text) { return wide_to_utf8(text.data(), text.size()); }

std::string code_page_to_utf8(const std::string& text) {
    std::vector<WideChar> wide(ansi_to_wide_count(text.c_str()) + 1);
    std::size_t n = ansi_to_wide(text.c_str(), wide.data(), wide.size());
    return wide_to_utf8(wide.data(), n);
}
