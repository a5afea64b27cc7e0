// What one view of a module settles on its own, on the fixture modules of
// both architectures and on damaged copies of them: every doubt is "unsure",
// which hands the question back to the platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "files/module_view.h"
#include "fixture_modules.h"

namespace {


void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class ModuleView : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the fixture modules are not built";
    }
};

TEST_P(ModuleView, ImageCheck) {
    std::string module = fixture_module(GetParam(), "fx_version_xp.dll");
    ASSERT_GT(module.size(), 1024u);
    std::uint32_t e_lfanew = static_cast<unsigned char>(module[0x3C]) | (static_cast<unsigned char>(module[0x3D]) << 8);
    std::string signature_at_end = module + std::string("PE\0\0", 4);
    put32(signature_at_end, 0x3C, static_cast<std::uint32_t>(signature_at_end.size() - 4));
    std::string no_signature = module;
    no_signature[e_lfanew] = 'X';
    std::string lfanew_outside = module;
    put32(lfanew_outside, 0x3C, 0x7F000000u);
    const struct {
        const char* label;
        std::string bytes;
        ImageCheck check;
    } cases[] = {
        {"module", module, ImageCheck::module},
        {"text", "just text", ImageCheck::not_module},
        {"empty", "", ImageCheck::not_module},
        {"MZ only", "MZ", ImageCheck::unsure},
        {"cut in the file header", module.substr(0, e_lfanew + 10), ImageCheck::unsure},
        {"cut after the file header", module.substr(0, e_lfanew + 24), ImageCheck::module},
        {"signature in the last bytes", signature_at_end, ImageCheck::unsure},
        {"no signature", no_signature, ImageCheck::not_module},
        {"e_lfanew outside", lfanew_outside, ImageCheck::unsure},
    };
    for (const auto& c : cases) EXPECT_EQ(check_module_image(pe_of(c.bytes)), c.check) << c.label;
}

TEST_P(ModuleView, VersionResource) {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::string xp = fixture_module(GetParam(), "fx_version_xp.dll");
    ASSERT_EQ(find_version_resource(pe_of(xp), &data, &size), VersionLookup::found);
    // The block starts with its length and the key "VS_VERSION_INFO" in UTF-16.
    EXPECT_EQ(data[0] | (data[1] << 8), static_cast<int>(size));
    EXPECT_EQ(std::memcmp(data + 6, u"VS_VERSION_INFO", 30), 0);

    EXPECT_EQ(find_version_resource(pe_of(fixture_module(GetParam(), "fx_plain.dll")), &data, &size), VersionLookup::none);
    EXPECT_EQ(find_version_resource(pe_of(fixture_module(GetParam(), "fx_record_narrow.dll")), &data, &size),
              VersionLookup::none);
    // A damaged copy is left to the platform, never read half.
    for (std::size_t cut : {std::size_t{300}, xp.size() / 2})
        EXPECT_EQ(find_version_resource(pe_of(xp.substr(0, cut)), &data, &size), VersionLookup::unsure) << cut;
    EXPECT_EQ(find_version_resource(pe_of("just text"), &data, &size), VersionLookup::unsure);
}

TEST(VersionBlock, TheBlockIsLaidOutAsThePlatformHandsItBack) {
    // wLength 8 within a resource of 12 bytes: room for 28, "FE2X" at 8.
    const std::uint8_t resource[12] = {8, 0, 0, 0, 1, 0, 'V', 0, 0, 0, 0xAA, 0xBB};
    std::vector<unsigned char> block = version_block_of(resource, sizeof resource);
    ASSERT_EQ(block.size(), 28u);
    EXPECT_EQ(std::memcmp(block.data(), resource, 8), 0);
    EXPECT_EQ(std::memcmp(block.data() + 8, "FE2X", 4), 0);
    EXPECT_EQ(block[27], 0);
    // A length past the room leaves the resource bytes alone.
    const std::uint8_t long_resource[6] = {0xFF, 0x7F, 0, 0, 1, 0};
    std::vector<unsigned char> whole = version_block_of(long_resource, sizeof long_resource);
    ASSERT_EQ(whole.size(), 16u);
    EXPECT_EQ(std::memcmp(whole.data(), long_resource, 6), 0);
    EXPECT_EQ(std::count(whole.begin() + 6, whole.end(), 0), 10);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModuleView, ::testing::Values("win32", "win64"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
