#include "program_image.h"

#include <cstdint>

#include "../files/pe_bytes.h"

namespace {

constexpr std::uint32_t MACHINE_AMD64 = 0x8664;
constexpr std::uint32_t EXECUTABLE_IMAGE = 0x0002;
constexpr std::uint32_t DLL = 0x2000;
constexpr std::uint32_t PE32_PLUS = 0x20B;

}  // namespace

bool is_x64_program_image(std::string_view head) {
    PeReader r{PeFile{reinterpret_cast<const std::uint8_t*>(head.data()), head.size()}};
    if (!r.has(0, 64) || head.substr(0, 2) != "MZ") return false;
    std::uint32_t pe = r.u32(0x3C);
    // Signature (4), file header (20), optional header magic (2).
    if (!r.has(pe, 26) || head.substr(pe, 4) != std::string_view("PE\0\0", 4)) return false;
    std::uint32_t machine = r.u16(pe + 4);
    std::uint32_t optional_size = r.u16(pe + 20);
    std::uint32_t characteristics = r.u16(pe + 22);
    std::uint32_t magic = r.u16(pe + 24);
    return machine == MACHINE_AMD64 && optional_size >= 2 && (characteristics & EXECUTABLE_IMAGE) != 0 &&
           (characteristics & DLL) == 0 && magic == PE32_PLUS;
}
