// Names beyond ASCII in prefixes made under a Cyrillic and a Japanese
// locale: found through [files] and through a scan, the version line
// complete, the name written in the system code page's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "wine_run.h"

namespace {

struct CodePageCase {
    const char* label;
    const char* prefix;         // in wine_prefixes.txt
    const char* folder_utf8;    // the folder's name on the host file system
    const char* folder_ansi;    // the same name in the prefix's code page
    const char16_t* folder_utf16;
};

const CodePageCase CODE_PAGE_CASES[] = {
    {"cp1251", "ru", "Проверка", "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0", u"Проверка"},
    {"cp932", "ja", "テスト", "\x83\x65\x83\x58\x83\x67", u"テスト"},
};

class CodePage : public ::testing::TestWithParam<std::tuple<CodePageCase, Program>> {};

// Runs the configuration that `config_for` makes for the run folder's
// Windows path (bytes as stored) in the case's prefix, with the fixture module
// in the case's folder. Gives the report from "File info" on, the run
// folder's path shown as "{dir}".
std::string file_info_of(const CodePageCase& c, Program program,
                         const std::function<std::string(const std::string&)>& config_for) {
    RunFolder folder(Scenario{});
    std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary) << config_for(folder.windows_path());
    std::filesystem::create_directory(folder.path() + "/" + c.folder_utf8);
    std::filesystem::copy_file(std::filesystem::path(WZINFO_DIST_DIR).parent_path() / "win32/fixtures/fx_version_xp.dll",
                               folder.path() + "/" + c.folder_utf8 + "/fx_version_xp.dll");
    ToolRun run = folder.run(program, prefix_env(c.prefix));
    std::string report = mask_time(run.report);
    std::size_t at = report.find("File info");
    if (at == std::string::npos) return "no file section in: " + report;
    report = report.substr(at);
    for (std::size_t dir; (dir = report.find(folder.windows_path())) != std::string::npos;)
        report.replace(dir, folder.windows_path().size(), "{dir}");
    return report;
}

// The module in the case's folder, from [files] and from the run folder's scan.
std::string expected_file_info(const CodePageCase& c) {
    std::string line = "{dir}\\" + std::string(c.folder_ansi) +
                       "\\fx_version_xp.dll\t5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]\r\n";
    return "File info\r\n\r\n" + line + "\r\nFolder info\r\n\r\n" + line + "\r\n";
}

TEST_P(CodePage, NamesKeepTheirCodePageBytes) {
    const CodePageCase& c = std::get<0>(GetParam());  // a lambda below takes it: no structured binding
    const Program program = std::get<1>(GetParam());
    auto config = [&](const std::string& dir) {
        return "[files]\r\n" + dir + "\\" + c.folder_ansi + "\\fx_version_xp.dll\r\n[folders]\r\n" + dir + "=*.dll\r\n";
    };
    EXPECT_EQ(file_info_of(c, program, config), expected_file_info(c));
}

// Many Windows editors save a byte-order mark: UTF-8 and UTF-16 files read as
// the same configuration in the system code page.
TEST_P(CodePage, MarkedConfigurationsReadAsTheCodePageText) {
    const CodePageCase& c = std::get<0>(GetParam());  // a lambda below takes it: no structured binding
    const Program program = std::get<1>(GetParam());
    auto utf8 = [&](const std::string& dir) {
        return "\xEF\xBB\xBF[files]\r\n" + dir + "\\" + c.folder_utf8 + "\\fx_version_xp.dll\r\n[folders]\r\n" + dir +
               "=*.dll\r\n";
    };
    auto utf16 = [&](const std::string& dir) {
        std::u16string ascii_dir(dir.begin(), dir.end());
        std::u16string text = u"[files]\r\n" + ascii_dir + u"\\" + c.folder_utf16 + u"\\fx_version_xp.dll\r\n[folders]\r\n" +
                              ascii_dir + u"=*.dll\r\n";
        std::string bytes = "\xFF\xFE";
        for (char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    EXPECT_EQ(file_info_of(c, program, utf8), expected_file_info(c));
    EXPECT_EQ(file_info_of(c, program, utf16), expected_file_info(c));
}

INSTANTIATE_TEST_SUITE_P(Run, CodePage,
                         ::testing::Combine(::testing::ValuesIn(CODE_PAGE_CASES), ::testing::Values(Program::x86, Program::x64)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    "_" + program_label(std::get<1>(info.param));
                         });

}  // namespace
