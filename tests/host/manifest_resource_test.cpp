// Whether a module's manifest could redirect a DLL, read from the fixture
// program whose manifest names the common controls, and from copies of it
// whose manifest text is changed in place (its length kept).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixture_modules.h"
#include "modules/manifest_resource.h"
#include "modules/pe_layout.h"

namespace {

bool may_redirect(const std::string& bytes) {
    PeLayout layout;
    if (!read_pe_layout(pe_of(bytes), &layout)) return false;
    return has_manifest_resource(pe_of(bytes), layout) && manifest_may_redirect_dlls(pe_of(bytes), layout);
}

// Every occurrence of `from` in the bytes turned into `to` (of equal length).
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    return bytes;
}

// The program with its manifest's resource name (1) turned to another.
std::string renamed_manifest(std::string bytes, std::uint32_t id) {
    PeLayout layout;
    if (!read_pe_layout(pe_of(bytes), &layout)) return bytes;
    PeReader r{pe_of(bytes)};
    auto offset = [&](std::uint64_t at) { return *file_offset_of(r, layout, layout.resources.rva + at, 16); };
    std::uint64_t types = offset(0);
    std::uint32_t count = r.u16(types + 12) + r.u16(types + 14);
    for (std::uint32_t t = 0; t < count; ++t) {
        if (r.u32(types + 16 + 8ull * t) != 24) continue;
        std::uint64_t names = offset(r.u32(types + 16 + 8ull * t + 4) & 0x7FFFFFFF);
        for (int i = 0; i < 4; ++i) bytes[names + 16 + i] = static_cast<char>(id >> (8 * i));
    }
    return bytes;
}

class ModuleManifestTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the fixture modules are not built";
        program = fixture_module(GetParam(), "deps/dep_sxs.exe");
        ASSERT_NE(program.find("<dependency>"), std::string::npos);
    }
    std::string program;
};

TEST_P(ModuleManifestTest, OnlyAManifestThatNamesNoDependencyOrFileRedirectsNothing) {
    // Its dependency (and the element inside it) renamed away.
    std::string without = replaced(program, "dependentAssembly", "dxpxndxntAssembly");
    without = replaced(without, "dependency", "dxpxndxncy");
    struct Case {
        const char* what;
        std::string bytes;
        bool expected;
    } cases[] = {
        {"a dependency", program, true},
        {"neither word", without, false},
        {"a file element instead", replaced(without, "<dxpxndxncy>", "<file x=''/>"), true},
        {"the words in capitals", replaced(without, "dxpxndxncy", "DEPENDENCY"), true},
        // A NUL byte stands for text the scan cannot read (UTF-16).
        {"text it cannot read", replaced(without, "<dxpxndxncy>", std::string("<dxpxn\0xncy>", 12)), true},
        // Only the names a program's or a DLL's context is made from count.
        {"named as a DLL's", renamed_manifest(program, 2), true},
        {"under another name", renamed_manifest(program, 3), false},
        {"no manifest resource", fixture_module(GetParam(), "deps/dep_lib.dll"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(may_redirect(c.bytes), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Builds, ModuleManifestTest, ::testing::Values("win32", "win64"));

}  // namespace
