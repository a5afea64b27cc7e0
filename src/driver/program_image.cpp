#include "program_image.h"

#include <cstdint>

namespace {

std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

constexpr std::uint32_t MACHINE_AMD64 = 0x8664;
constexpr std::uint32_t EXECUTABLE_IMAGE = 0x0002;
constexpr std::uint32_t DLL = 0x2000;
constexpr std::uint32_t PE32_PLUS = 0x20B;

}  // namespace

bool is_x64_program_image(std::string_view head) {
    if (head.size() < 64 || head.substr(0, 2) != "MZ") return false;
    std::uint32_t pe = little_endian(head, 0x3C, 4);
    // Signature (4), file header (20), optional header magic (2).
    if (pe > head.size() || head.size() - pe < 26) return false;
    if (head.substr(pe, 4) != std::string_view("PE\0\0", 4)) return false;
    std::uint32_t machine = little_endian(head, pe + 4, 2);
    std::uint32_t optional_size = little_endian(head, pe + 20, 2);
    std::uint32_t characteristics = little_endian(head, pe + 22, 2);
    std::uint32_t magic = little_endian(head, pe + 24, 2);
    return machine == MACHINE_AMD64 && optional_size >= 2 && (characteristics & EXECUTABLE_IMAGE) != 0 &&
           (characteristics & DLL) == 0 && magic == PE32_PLUS;
}
