// The version and module-info queries on the fixture modules of both
// architectures: each program reads the other's modules too.
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "files/file_info.h"

namespace {

std::wstring fixture(const wchar_t* arch_dir, const wchar_t* name) { return std::wstring(arch_dir) + L"\\" + name; }

struct Answer {
    int code;
    std::wstring text;  // L"<none>" when no text came back
    std::uint64_t number;
};

// Asks one query with both outputs preset to junk, so that a reset is seen.
template <typename Field>
Answer ask(int (*query)(const WideChar*, WideChar**, std::uint64_t*, Field), const std::wstring& file, int selector) {
    WideChar* text = reinterpret_cast<WideChar*>(1);
    std::uint64_t number = 77;
    Answer a;
    a.code = query(file.c_str(), &text, &number, static_cast<Field>(selector));
    a.text = text ? text : L"<none>";
    a.number = number;
    std::free(text);
    return a;
}

Answer version(const std::wstring& file, int selector) { return ask(get_version_field, file, selector); }
Answer module_info(const std::wstring& file, int selector) { return ask(get_module_info_field, file, selector); }

class FileInfo : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(FileInfo, VersionSelectors) {
    std::wstring xp = fixture(GetParam(), L"fx_version_xp.dll");
    const struct { int selector; const wchar_t* text; std::uint64_t number; } cases[] = {
        {1, L"5.1.2600.0", 0x000500010A280000ull},
        {2, L"5.1.2600.1", 0x000500010A280001ull},
        {3, L"5.1.2600.0 (xpsp.080413-2111)", 0},
        {4, L"5.1.2600.1", 0},
        {5, L"Fixture module", 0},
        {6, L"(c) Fixture", 0},
        {7, L"Fixture Company", 0},
        {8, L"Fixture Product", 0},
        {9, L"<none>", 0},
        {40, L"no", 0},
        {41, L"no", 0},
        {42, L"no", 0},
        {0, L"<none>", 0},
        {10, L"<none>", 0},
        {43, L"<none>", 0},
        {-1, L"<none>", 0},
    };
    for (const auto& c : cases) {
        Answer a = version(xp, c.selector);
        EXPECT_EQ(a.code, 0) << c.selector;
        EXPECT_EQ(a.text, c.text) << c.selector;
        EXPECT_EQ(a.number, c.number) << c.selector;
    }
}

TEST_P(FileInfo, FlagsAndTranslations) {
    EXPECT_EQ(version(fixture(GetParam(), L"fx_kind_debug_flag.dll"), 40).number, 1u);
    EXPECT_EQ(version(fixture(GetParam(), L"fx_kind_debug_flag.dll"), 40).text, L"yes");
    EXPECT_EQ(version(fixture(GetParam(), L"fx_kind_prerelease.dll"), 42).number, 1u);
    EXPECT_EQ(version(fixture(GetParam(), L"fx_special_with_text.dll"), 41).number, 1u);
    EXPECT_EQ(version(fixture(GetParam(), L"fx_special_with_text.dll"), 9).text, L"private build 7");
    // A string table under 0409fde9 is found through the translation entry.
    EXPECT_EQ(version(fixture(GetParam(), L"fx_version_ffff.dll"), 1).text, L"1.65535.0.2");
    EXPECT_EQ(version(fixture(GetParam(), L"fx_version_ffff.dll"), 3).text, L"utf8 table");
}

TEST_P(FileInfo, NoVersionResource) {
    for (const wchar_t* name : {L"fx_plain.dll", L"fx_record_narrow.dll"}) {
        Answer a = version(fixture(GetParam(), name), 1);
        EXPECT_EQ(a.code, ENOENT) << name;
        EXPECT_EQ(a.text, L"<none>");
        EXPECT_EQ(a.number, 0u);
    }
}

TEST_P(FileInfo, ModuleInfoRecords) {
    const struct { const wchar_t* module; int selector; int code; const wchar_t* text; std::uint64_t number; } cases[] = {
        {L"fx_record_narrow.dll", 1, 0, L"1.2.3.4", 0x0001000200030004ull},
        {L"fx_record_wide.dll", 1, 0, L"255.10.11.12", 0x00FF000A000B000Cull},
        {L"fx_record_both.dll", 1, EINVAL, L"unknown", 0},
        {L"fx_record_bad_magic.dll", 1, EINVAL, L"unknown", 0},
        {L"fx_plain.dll", 1, ENOENT, L"<none>", 0},
        {L"fx_version_xp.dll", 1, ENOENT, L"<none>", 0},
        {L"fx_record_narrow.dll", 2, 0, L"<none>", 0},
        {L"missing.dll", 1, ENOENT, L"<none>", 0},
    };
    for (const auto& c : cases) {
        Answer a = module_info(fixture(GetParam(), c.module), c.selector);
        EXPECT_EQ(a.code, c.code) << c.module;
        EXPECT_EQ(a.text, c.text) << c.module;
        EXPECT_EQ(a.number, c.number) << c.module;
    }
    // Word 3 addresses the record's text; only the 32-bit fixtures can hold
    // an address there.
    bool thirty_two = std::wstring(GetParam()) == WZINFO_FIXTURES_WIN32;
    EXPECT_EQ(module_info(fixture(GetParam(), L"fx_record_narrow.dll"), 5).text,
              thirty_two ? L"Narrow record text" : L"");
    EXPECT_EQ(module_info(fixture(GetParam(), L"fx_record_wide.dll"), 5).text, thirty_two ? L"Wide record text" : L"");
    // The number is stored without a text output.
    std::uint64_t number = 0;
    EXPECT_EQ(get_module_info_field(fixture(GetParam(), L"fx_record_narrow.dll").c_str(), nullptr, &number,
                                    ModuleInfoField::packed_version),
              0);
    EXPECT_EQ(number, 0x0001000200030004ull);
}

TEST_P(FileInfo, ProbeAndSearchPath) {
    EXPECT_EQ(probe_module(fixture(GetParam(), L"fx_plain.dll").c_str()), ModuleProbe::module);
    EXPECT_EQ(probe_module(fixture(GetParam(), L"no_such_module.dll").c_str()), ModuleProbe::not_found);
    EXPECT_EQ(probe_module(L"kernel32.dll"), ModuleProbe::module);

    auto* name = static_cast<wchar_t*>(std::malloc(sizeof L"kernel32.dll"));
    std::wcscpy(name, L"kernel32.dll");
    resolve_on_search_path(&name);
    EXPECT_EQ(_wcsicmp(name + std::wcslen(name) - 22, L"\\system32\\kernel32.dll"), 0) << name;
    std::free(name);

    auto* missing = static_cast<wchar_t*>(std::malloc(sizeof L"no_such_module.dll"));
    std::wcscpy(missing, L"no_such_module.dll");
    resolve_on_search_path(&missing);
    EXPECT_STREQ(missing, L"no_such_module.dll");
    std::free(missing);
    resolve_on_search_path(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FileInfo, ::testing::Values(WZINFO_FIXTURES_WIN32, WZINFO_FIXTURES_WIN64),
                         [](const auto& info) { return info.index == 0 ? "win32" : "win64"; });

}  // namespace
