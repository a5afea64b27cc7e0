// Folder scans in double-byte code pages (932, 936): a folder whose name ends
// in a character with the trail byte 0x5C is scanned, "?" and set members
// match whole characters, a literal character whose trail byte is "[" is
// matched as itself. The same cases in single-byte code pages (1251, 1252)
// give the same answers.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

#include "wine_run.h"

namespace {

struct NameCase {
    const char* label;
    const char* prefix;         // in wine_prefixes.txt
    const char* code_page;      // iconv's name for the prefix's code page
    // Names on the host file system (UTF-8):
    const char* folder;  // ends, in double-byte code pages, in a trail byte 0x5C
    const char* three;   // three characters
    const char* near;    // not three's first character (in double-byte code pages, its lead byte)
    const char* bracket; // starts, in double-byte code pages, with a trail byte 0x5B
};

const NameCase NAME_CASES[] = {
    {"cp932", "ja", "CP932", "データソ", "テスト", "スト", "充電"},
    {"cp936", "zh", "GBK", "数据乗", "测试文", "不文", "乕子"},
    {"cp1251", "ru", "CP1251", "данные", "абв", "бг", "гд"},
    {"cp1252", "plain", "CP1252", "Datenä", "äöü", "öx", "ßx"},
};

// The text in the prefix's code page, as the program sees and reports it.
std::string in_code_page(const NameCase& c, const std::string& utf8) {
    iconv_t convert = iconv_open(c.code_page, "UTF-8");
    if (convert == reinterpret_cast<iconv_t>(-1)) return "<no iconv for " + std::string(c.code_page) + ">";
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* at = out.data();
    std::size_t out_left = out.size();
    std::size_t result = iconv(convert, &in, &in_left, &at, &out_left);
    iconv_close(convert);
    if (result == static_cast<std::size_t>(-1)) return "<not in " + std::string(c.code_page) + ">";
    out.resize(out.size() - out_left);
    return out;
}

// The first character of a name, in the code page.
std::string first_character(const NameCase& c, const std::string& utf8) {
    std::size_t length = 1;
    while (length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) ++length;
    return in_code_page(c, utf8.substr(0, length));
}

// A report line of a text file, in the code page: the name's field is 35
// characters (not bytes) wide.
std::string not_a_module_line(const NameCase& c, const std::string& utf8_path) {
    std::size_t characters = 0;
    for (char byte : utf8_path) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    std::string field = utf8_path + std::string(characters < 35 ? 35 - characters : 0, ' ');
    return in_code_page(c, field + "\tNot a module\r\n");
}

class DoubleByte : public ::testing::TestWithParam<std::tuple<NameCase, Program>> {};

TEST_P(DoubleByte, ScansAndMasksGoByCharacters) {
    const auto& [c, program] = GetParam();
    std::string config = "[folders]\r\n"
                         "{dir}\\" + in_code_page(c, c.folder) + "=*.txt\r\n"
                         "{dir}\\names=???.txt\r\n"
                         "{dir}\\names=[" + first_character(c, c.three) + "]*.txt\r\n"
                         "{dir}\\names=??????.txt\r\n"
                         "{dir}\\names=" + first_character(c, c.bracket) + "*.txt\r\n";
    Scenario s = alone(program, with_config(config));
    RunFolder folder(s);
    std::filesystem::path root = folder.path();
    std::filesystem::create_directories(root / c.folder);
    std::filesystem::create_directories(root / "names");
    for (const std::filesystem::path& file :
         {root / c.folder / "a.txt", root / "names" / (std::string(c.three) + ".txt"),
          root / "names" / (std::string(c.near) + ".txt"), root / "names" / "abcdef.txt",
          root / "names" / (std::string(c.bracket) + ".txt")})
        std::ofstream(file) << "text";

    ToolRun run = folder.run(program, prefix_env(c.prefix));
    std::string dir = folder.windows_path();
    std::string three_path = dir + "\\names\\" + c.three + ".txt";
    std::string expected = "Folder info\r\n\r\n" + not_a_module_line(c, dir + "\\" + c.folder + "\\a.txt") +
                           not_a_module_line(c, three_path) + not_a_module_line(c, three_path) +
                           not_a_module_line(c, dir + "\\names\\abcdef.txt") +
                           not_a_module_line(c, dir + "\\names\\" + c.bracket + ".txt") + "\r\n";
    std::string report = mask_time(run.report);
    std::size_t at = report.find("Folder info");
    ASSERT_NE(at, std::string::npos) << report;
    EXPECT_EQ(report.substr(at), expected);
}

INSTANTIATE_TEST_SUITE_P(Run, DoubleByte,
                         ::testing::Combine(::testing::ValuesIn(NAME_CASES), ::testing::Values(Program::x86, Program::x64)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    "_" + program_label(std::get<1>(info.param));
                         });

}  // namespace
