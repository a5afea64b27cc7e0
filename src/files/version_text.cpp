#include "version_text.h"

#include <cstdio>

namespace {

WideText four_part_version(unsigned a, unsigned b, unsigned c, unsigned d) {
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a, b, c, d);
    return WideText(text, text + std::char_traits<char>::length(text));
}

}  // namespace

WideText dotted_version(std::uint32_t ms, std::uint32_t ls) {
    return four_part_version(ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
}

WideText packed_version_text(std::uint32_t packed) {
    return four_part_version(packed >> 24, (packed >> 16) & 0xFF, (packed >> 8) & 0xFF, packed & 0xFF);
}

std::uint64_t packed_version_number(std::uint32_t packed) {
    return (static_cast<std::uint64_t>(packed >> 24) << 48) | (static_cast<std::uint64_t>((packed >> 16) & 0xFF) << 32) |
           (static_cast<std::uint64_t>((packed >> 8) & 0xFF) << 16) | (packed & 0xFF);
}
