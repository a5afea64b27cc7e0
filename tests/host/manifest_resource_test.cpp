// Whether a module's manifest could redirect a DLL, read from the fixture
// program whose manifest names the common controls, and from copies of it
// whose manifest text is changed in place (its length kept).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixture_modules.h"
#include "modules/manifest_identity.h"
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

// Programs whose manifests differ in their own identity alone share a key;
// one with a <file> element of its own, or another dependency, does not.
TEST_P(ModuleManifestTest, ProgramsShareAContextOnlyWhenTheirManifestsDifferInTheirIdentityAlone) {
    auto key = [&](const char* name) {
        std::string bytes = fixture_module(GetParam(), name);
        PeLayout layout;
        EXPECT_TRUE(read_pe_layout(pe_of(bytes), &layout)) << name;
        ContextManifests manifests = read_context_manifests(pe_of(bytes), layout);
        EXPECT_TRUE(manifests.may_redirect) << name;
        return manifests.shared_key;
    };
    auto a = key("deps/dep_shared_a.exe"), b = key("deps/dep_shared_b.exe");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(key("deps/dep_shared_file.exe"), a);
    EXPECT_NE(key("deps/dep_sxs.exe"), a);
    // Its manifest has no identity of its own to leave out: its context stays its own.
    EXPECT_FALSE(key("deps/dep_private.exe"));
}

INSTANTIATE_TEST_SUITE_P(Builds, ModuleManifestTest, ::testing::Values("win32", "win64"));

// A manifest's text without its own identity's name and version: equal for
// two manifests when only those differ, and nothing when the text cannot be
// read safely that way.
TEST(ManifestIdentity, LeavesOutTheOwnNameAndVersionAlone) {
    const std::string head = "<?xml version=\"1.0\"?>\n<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" "
                             "manifestVersion=\"1.0\">\n";
    const std::string dependency =
        "<dependency><dependentAssembly><assemblyIdentity type=\"win32\" name=\"Vendor.Shared\" "
        "version=\"6.0.0.0\" processorArchitecture=\"*\"/></dependentAssembly></dependency>\n";
    auto manifest = [&](const std::string& identity, const std::string& rest) {
        return head + identity + "\n" + rest + "</assembly>\n";
    };
    const std::string own = "<assemblyIdentity type=\"win32\" name=\"App.One\" version=\"1.0.0.0\"/>";
    const std::string base = manifest(own, dependency);
    struct Case {
        const char* what;
        std::string text;
        bool shares;  // gives the same text as `base`
    } cases[] = {
        {"another name", manifest("<assemblyIdentity type=\"win32\" name=\"App.Two\" version=\"1.0.0.0\"/>",
                                  dependency), true},
        {"another name and version",
         manifest("<assemblyIdentity type=\"win32\" name=\"Other_Tool-2\" version=\"3.2.1.65535\"/>", dependency),
         true},
        {"the name in single quotes (other text)",
         manifest("<assemblyIdentity type=\"win32\" name='App.Two' version=\"1.0.0.0\"/>", dependency), false},
        {"a file element of its own", manifest(own, "<file name=\"helper.dll\"/>\n" + dependency), false},
        {"another dependency version", manifest(own, dependency.substr(0, dependency.find("6.0.0.0")) + "6.0.0.1" +
                                                         dependency.substr(dependency.find("6.0.0.0") + 7)),
         false},
        {"another machine of its own",
         manifest("<assemblyIdentity type=\"win32\" name=\"App.Two\" version=\"1.0.0.0\" "
                  "processorArchitecture=\"x86\"/>",
                  dependency),
         false},
    };
    auto kept = text_without_own_identity(base);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->find("App.One"), std::string::npos);
    EXPECT_NE(kept->find("Vendor.Shared"), std::string::npos);
    for (const Case& c : cases) {
        auto other = text_without_own_identity(c.text);
        ASSERT_TRUE(other) << c.what;
        EXPECT_EQ(*other == *kept, c.shares) << c.what;
    }
    // The identity after the dependency is still the module's own.
    auto late = text_without_own_identity(head + dependency + own + "\n</assembly>\n");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->find("App.One"), std::string::npos);
    EXPECT_NE(late->find("Vendor.Shared"), std::string::npos);
}

TEST(ManifestIdentity, NothingWhereTheContextCouldDependOnTheName) {
    const std::string head = "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">";
    const std::string dependency =
        "<dependency><dependentAssembly><assemblyIdentity name=\"Vendor.Shared\" version=\"6.0.0.0\"/>"
        "</dependentAssembly></dependency>";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"no identity of its own", head + dependency + "</assembly>"},
        {"two identities of its own",
         head + "<assemblyIdentity name=\"A\" version=\"1.0.0.0\"/><assemblyIdentity name=\"B\"/>" + dependency +
             "</assembly>"},
        {"its name is the dependency's",
         head + "<assemblyIdentity name=\"vendor.shared\" version=\"1.0.0.0\"/>" + dependency + "</assembly>"},
        {"its name appears in another element",
         head + "<assemblyIdentity name=\"App\"/>" + dependency + "<file name=\"app.dll\"/></assembly>"},
        {"a name that is no plain token",
         head + "<assemblyIdentity name=\"App &amp; Co\" version=\"1.0.0.0\"/>" + dependency + "</assembly>"},
        {"a version of three parts", head + "<assemblyIdentity name=\"App\" version=\"1.0.0\"/>" + dependency +
                                         "</assembly>"},
        {"a version part past 65535",
         head + "<assemblyIdentity name=\"App\" version=\"1.0.0.65536\"/>" + dependency + "</assembly>"},
        {"the name given twice",
         head + "<assemblyIdentity name=\"App\" name=\"Other\"/>" + dependency + "</assembly>"},
        {"an unclosed comment", head + "<assemblyIdentity name=\"App\"/><!-- " + dependency + "</assembly>"},
        {"an unclosed dependency", head + "<assemblyIdentity name=\"App\"/><dependency></assembly>"},
        {"an unterminated value", head + "<assemblyIdentity name=\"App/>" + dependency + "</assembly>"},
        {"UTF-16 text", std::string("<\0a\0s\0", 6)},
    };
    for (const Case& c : cases) EXPECT_FALSE(text_without_own_identity(c.text)) << c.what;
}

}  // namespace
