#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/program_image.h"

namespace {

void put16(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// The headers of a 64-bit program with its PE header at 0x80.
std::string x64_program_head() {
    std::string bytes(512, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    put16(bytes, 0x3C, 0x80);
    bytes.replace(0x80, 4, std::string("PE\0\0", 4));
    put16(bytes, 0x84, 0x8664);  // machine
    put16(bytes, 0x94, 0xF0);    // optional header size
    put16(bytes, 0x96, 0x0022);  // executable, large-address aware
    put16(bytes, 0x98, 0x20B);   // PE32+
    return bytes;
}

TEST(ProgramImage, OnlyA64BitProgramIsAccepted) {
    struct Case {
        const char* label;
        std::size_t at;      // where to change the headers (0: leave them)
        unsigned value;
        std::size_t size;    // how many bytes the reader got
        bool accepted;
    } cases[] = {
        {"x64 program", 0, 0, 512, true},
        {"i386 machine", 0x84, 0x14C, 512, false},
        {"ARM64 machine", 0x84, 0xAA64, 512, false},
        {"DLL", 0x96, 0x2022, 512, false},
        {"not executable", 0x96, 0x0020, 512, false},
        {"PE32 optional header", 0x98, 0x10B, 512, false},
        {"no MZ", 0x00, 0x5A4E, 512, false},
        {"PE header past the bytes read", 0x3C, 0x1F0, 512, false},
        {"PE header offset huge", 0x3E, 0xFFFF, 512, false},
        {"cut inside the PE header", 0, 0, 0x98, false},
        {"shorter than a DOS header", 0, 0, 40, false},
        {"empty", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        std::string head = x64_program_head();
        if (c.at != 0 || c.value != 0) put16(head, c.at, c.value);
        head.resize(c.size);
        EXPECT_EQ(is_x64_program_image(head), c.accepted) << c.label;
    }
    std::string no_signature = x64_program_head();
    no_signature[0x82] = 'X';
    EXPECT_FALSE(is_x64_program_image(no_signature));
}

std::string head_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(PROGRAM_HEAD_SIZE, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

TEST(ProgramImage, TheBuiltProgramsAndFixtures) {
    if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the programs are not built";
    const std::string build = WZINFO_BUILD_DIR;
    EXPECT_TRUE(is_x64_program_image(head_of(build + "/win64/bin/wzinfo_x64.bin")));
    EXPECT_FALSE(is_x64_program_image(head_of(build + "/win32/bin/wzinfo.exe")));
    EXPECT_FALSE(is_x64_program_image(head_of(build + "/win64/fixtures/fx_plain.dll")));
}

}  // namespace
