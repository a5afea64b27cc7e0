// Names beyond ASCII in prefixes made under a Cyrillic and a Japanese
// locale: found through [files] and through a scan, the version line
// complete, the name written in the system code page's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "wine_run.h"

namespace {

struct CodePageCase {
    const char* label;
    const char* prefix_suffix;
    const char* lang;
    const char* folder_utf8;    // the folder's name on the host file system
    const char* folder_ansi;    // the same name in the prefix's code page
};

const CodePageCase CASES[] = {
    {"cp1251", "-ru", "ru_RU.UTF-8", "Проверка", "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0"},
    {"cp932", "-ja", "ja_JP.UTF-8", "テスト", "\x83\x65\x83\x58\x83\x67"},
};

class CodePage : public ::testing::TestWithParam<std::tuple<CodePageCase, Program>> {};

TEST_P(CodePage, NamesKeepTheirCodePageBytes) {
    const auto& [c, program] = GetParam();
    std::string module = std::string("{dir}\\") + c.folder_ansi + "\\fx_version_xp.dll";
    Scenario s = with_config("[files]\r\n" + module + "\r\n[folders]\r\n{dir}=*.dll\r\n");
    RunFolder folder(s);
    std::filesystem::create_directory(folder.path() + "/" + c.folder_utf8);
    std::filesystem::copy_file(std::filesystem::path(WZINFO_DIST_DIR).parent_path() / "win32/fixtures/fx_version_xp.dll",
                               folder.path() + "/" + c.folder_utf8 + "/fx_version_xp.dll");
    std::string prefix = std::string(WZINFO_WINEPREFIX) + c.prefix_suffix;
    ToolRun run = folder.run(program, {"WINEPREFIX=" + prefix, std::string("LANG=") + c.lang,
                                       std::string("LC_ALL=") + c.lang});
    std::string line = folder.windows_path() + "\\" + c.folder_ansi +
                       "\\fx_version_xp.dll\t5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]\r\n";
    std::string report = mask_time(run.report);
    std::string body = report.substr(report.find("File info"));
    EXPECT_EQ(body, "File info\r\n\r\n" + line + "\r\nFolder info\r\n\r\n" + line + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Run, CodePage,
                         ::testing::Combine(::testing::ValuesIn(CASES), ::testing::Values(Program::x86, Program::x64)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) == Program::x86 ? "_wzinfo" : "_wzinfo_x64");
                         });

}  // namespace
