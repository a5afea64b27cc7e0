// Names that the system's code page cannot hold, or holds only as a
// look-alike: every file is read by its exact name, whether a [files] entry
// of a marked wzinfo.ini or a scan names it. The text shows the name in the
// code page with "?" where a character has no form there (never a best-fit
// substitute), the JSON names it exactly, and version and hash are those of
// the file itself. Each case runs in a 1252 and a 932 prefix, by the hand-off,
// the 32-bit program alone and the 64-bit program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const char* const XP_VERSIONS = "5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]";
const char* const FFFF_VERSIONS = "1.65535.0.2 : utf8 table : unknown [R]";

struct NamedFile {
    const char* utf8;     // the name on the host file system, and in the JSON
    bool xp;              // fx_version_xp.dll, else fx_version_ffff.dll
    const char* cp1252;   // the name in the report text of each code page
    const char* cp932;
};

// Two files whose names differ only by characters the code page lacks, a
// name whose best-fit form is another file's name ("cafe.dll" is there),
// combining marks, a character beyond the 16-bit range, and scripts of
// both code pages.
const NamedFile NAMES[] = {
    {"кириллица.dll", true, "?????????.dll", "\x84{\x84y\x84\x82\x84y\x84|\x84|\x84y\x84\x88\x84p.dll"},
    {"café.dll", true, "caf\xE9.dll", "caf?.dll"},
    {"cafe.dll", false, "cafe.dll", "cafe.dll"},
    {"한글이름.dll", false, "????.dll", "????.dll"},
    {"cafe\xCC\x81s.dll", true, "cafe?s.dll", "cafe?s.dll"},
    {"\xF0\x9F\x98\x80.dll", false, "?.dll", "?.dll"},
    {"ж1.dll", true, "?1.dll", "\x84w1.dll"},
    {"з1.dll", false, "?1.dll", "\x84x1.dll"},
    {"テスト.dll", false, "???.dll", "\x83\x65\x83X\x83g.dll"},
    {"Ωmega.dll", true, "?mega.dll", "\x83\xB6mega.dll"},
    {"\xEF\xAC\x81le.dll", false, "?le.dll", "?le.dll"},
};

// The [files] entries, by their exact names; the last one is not there.
const char* const LISTED[] = {"café.dll", "кириллица.dll", "\xF0\x9F\x98\x80.dll", "нет-ж.dll"};

struct PrefixCase {
    const char* label;
    const char* prefix;  // in wine_prefixes.txt
    bool cp932;
};

const PrefixCase PREFIXES[] = {{"cp1252", "plain", false}, {"cp932", "ja", true}};

enum class Mode { hand_off, x86_alone, x64 };

std::string mode_label(Mode mode) {
    return mode == Mode::hand_off ? "hand_off" : mode == Mode::x86_alone ? "x86_alone" : "x64";
}

Program program_of(Mode mode) { return mode == Mode::x64 ? Program::x64 : Program::x86; }

fs::path fixture(bool xp) {
    return fs::path(WZINFO_DIST_DIR).parent_path() / "win32" / "fixtures" /
           (xp ? "fx_version_xp.dll" : "fx_version_ffff.dll");
}

struct NamesRun {
    ToolRun run;
    json document;
    std::string schema_faults;
    std::string dir;                           // the run folder's Windows path
    std::map<std::string, std::string> sha256;  // exact name -> the host's hash of the file
};

// wzinfo.ini's bytes for the run folder's Windows path.
using ConfigFor = std::string (*)(const std::string& dir);

// One run over a folder "uni" that holds the files.
NamesRun run_names(const std::vector<NamedFile>& files, ConfigFor config_for, const PrefixCase& prefix, Mode mode) {
    Scenario s;
    if (mode != Mode::hand_off) s = alone(program_of(mode), s);
    for (const NamedFile& f : files) s.files[std::string("uni/") + f.utf8] = read_file_bytes(fixture(f.xp).string());
    RunFolder folder(s);
    std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary) << config_for(folder.windows_path());
    NamesRun r;
    r.run = folder.run(program_of(mode), prefix_env(prefix.prefix));
    r.dir = folder.windows_path();
    std::string path = folder.path() + "/wzresult.json";
    r.document = json::parse(read_file_bytes(path), nullptr, false);
    r.schema_faults = schema_faults({path});
    for (const NamedFile& f : files) r.sha256[f.utf8] = sha256sum_of(folder.path() + "/uni/" + f.utf8);
    return r;
}

std::string versions_of(const NamedFile& f) { return f.xp ? XP_VERSIONS : FFFF_VERSIONS; }

const NamedFile* named(const std::vector<NamedFile>& files, const std::string& utf8) {
    for (const NamedFile& f : files)
        if (utf8 == f.utf8) return &f;
    return nullptr;
}

// Every JSON file object of a part names a file of the folder exactly and
// carries that file's version and hash; the names seen, in report order.
std::vector<std::string> check_json_part(const NamesRun& r, const std::vector<NamedFile>& files, const char* part) {
    std::vector<std::string> seen;
    const std::string folder = r.dir + "\\uni\\";
    for (const json& f : r.document["files"]) {
        if (f["part"] != part) continue;
        std::string path = f["path"].get<std::string>();
        std::string name = path.rfind(folder, 0) == 0 ? path.substr(folder.size()) : path;
        seen.push_back(name);
        const NamedFile* file = named(files, name);
        if (!file) {
            EXPECT_FALSE(f["found"].get<bool>()) << path;
            continue;
        }
        EXPECT_TRUE(f["found"].get<bool>() && f["module"].get<bool>()) << path;
        EXPECT_EQ(f["file_version"], file->xp ? "5.1.2600.0" : "1.65535.0.2") << path;
        EXPECT_EQ(f["sha256"], r.sha256.at(name)) << path;
    }
    return seen;
}

// The text's lines of files in "uni", each with what follows its tab; the
// blanks that pad a short path to its column are left out.
std::vector<std::string> text_lines(const NamesRun& r, const std::string& section_start, const std::string& section_end) {
    std::vector<std::string> lines;
    std::size_t start = r.run.report.find(section_start);
    std::size_t end = r.run.report.find(section_end, start == std::string::npos ? 0 : start);
    if (start == std::string::npos) return lines;
    std::string section = r.run.report.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string folder = r.dir + "\\uni\\";
    for (std::size_t at = 0; (at = section.find(folder, at)) != std::string::npos;) {
        std::size_t eol = section.find("\r\n", at);
        std::string line = section.substr(at + folder.size(), eol - at - folder.size());
        std::size_t tab = line.find('\t');
        std::size_t name_end = line.find_last_not_of(' ', tab - 1) + 1;
        lines.push_back(line.erase(name_end, tab - name_end));
        at = eol;
    }
    return lines;
}

class ExactNames : public ::testing::TestWithParam<std::tuple<PrefixCase, Mode>> {};

TEST_P(ExactNames, EveryFileIsReadByItsOwnName) {
    const PrefixCase& prefix = std::get<0>(GetParam());
    const Mode mode = std::get<1>(GetParam());
    const std::vector<NamedFile> files(std::begin(NAMES), std::end(NAMES));
    auto config = [](const std::string& dir) {
        std::string text = "\xEF\xBB\xBF[general]\r\njson=1\r\nhashes=1\r\npause=0\r\n[files]\r\n";
        for (const char* name : LISTED) text += dir + "\\uni\\" + name + "\r\n";
        return text + "[folders]\r\n" + dir + "\\uni=*.dll\r\n";
    };
    NamesRun r = run_names(files, config, prefix, mode);
    ASSERT_EQ(r.run.exit_code, 0) << r.run.console.substr(0, 2000);
    ASSERT_TRUE(r.document.is_object()) << r.run.report.substr(0, 2000);
    EXPECT_EQ(r.schema_faults, "");

    // The [files] part in order, the scan's hits as a set.
    EXPECT_EQ(check_json_part(r, files, "files"), std::vector<std::string>(std::begin(LISTED), std::end(LISTED)));
    std::vector<std::string> hits = check_json_part(r, files, "folders"), all;
    for (const NamedFile& f : files) all.push_back(f.utf8);
    std::sort(hits.begin(), hits.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(hits, all);

    auto shown = [&](const NamedFile& f) { return std::string(prefix.cp932 ? f.cp932 : f.cp1252); };
    std::vector<std::string> listed;
    for (const char* name : LISTED) {
        const NamedFile* f = named(files, name);
        listed.push_back(f ? shown(*f) + "\t" + versions_of(*f)
                           : std::string(prefix.cp932 ? "\x84~\x84u\x84\x84-\x84w.dll" : "?\?\?-?.dll") + "\tNot found");
    }
    EXPECT_EQ(text_lines(r, "File info", "Folder info"), listed);
    std::vector<std::string> expected;
    for (const NamedFile& f : files) expected.push_back(shown(f) + "\t" + versions_of(f));
    std::vector<std::string> got = text_lines(r, "Folder info", "\r\n\r\n\r\n");
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Run, ExactNames,
                         ::testing::Combine(::testing::ValuesIn(PREFIXES),
                                            ::testing::Values(Mode::hand_off, Mode::x86_alone, Mode::x64)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) + "_" + mode_label(std::get<1>(info.param));
                         });

// 200 names, twenty from each of ten scripts, in a UTF-16 wzinfo.ini's scan:
// every one found with its own version and hash.
TEST(ExactNames, TwoHundredNamesFromTenScripts) {
    const char32_t scripts[] = {0x0100, 0x03B1, 0x0430, 0x0561, 0x05D0, 0x0627, 0x0915, 0x0E01, 0xAC00, 0x4E00};
    std::vector<std::string> names;
    for (char32_t base : scripts) {
        for (char32_t i = 0; i < 20; ++i) {
            std::u32string name = {base + i, base + (i + 3) % 20, base + (i + 7) % 20};
            std::string utf8;
            for (char32_t c : name) {
                if (c < 0x800) {
                    utf8 += static_cast<char>(0xC0 | (c >> 6));
                } else {
                    utf8 += static_cast<char>(0xE0 | (c >> 12));
                    utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                }
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
            names.push_back(utf8 + "_" + std::to_string(i) + ".dll");
        }
    }
    std::vector<NamedFile> files;
    for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i].c_str(), i % 2 == 0, "", ""});
    auto config = [](const std::string& dir) {
        std::string text = "[general]\r\njson=1\r\nhashes=1\r\npause=0\r\n[folders]\r\n" + dir + "\\uni=*.dll\r\n";
        std::string bytes = "\xFF\xFE";
        for (char c : text) bytes += std::string{c, '\0'};  // ASCII
        return bytes;
    };
    for (Mode mode : {Mode::hand_off, Mode::x86_alone}) {
        NamesRun r = run_names(files, config, PREFIXES[0], mode);
        ASSERT_TRUE(r.document.is_object()) << mode_label(mode) << r.run.report.substr(0, 2000);
        std::vector<std::string> hits = check_json_part(r, files, "folders");
        std::sort(hits.begin(), hits.end());
        std::vector<std::string> all = names;
        std::sort(all.begin(), all.end());
        EXPECT_EQ(hits, all) << mode_label(mode);
        EXPECT_EQ(r.run.report.find("Not found"), std::string::npos) << mode_label(mode);
    }
}

// The 32-bit program doing the run itself reads a path into the system
// folder from SysWOW64 (WoW64 redirects it there): its line names that
// folder, with that file's hash. The folder's exempt subfolders are read
// where they are; the 64-bit program reads System32 itself.
TEST(ExactNames, TheRedirectedSystemFolderIsNamedAsRead) {
    const std::string config = "[general]\r\nhashes=1\r\n[files]\r\nkernel32.dll\r\nC:\\windows\\system32\\kernel32.dll\r\n"
                               "C:\\Windows\\System32\\drivers\\etc\\hosts\r\n";
    const std::string drive_c = std::string(WZINFO_WINEPREFIX) + "/drive_c/windows/";
    const struct {
        Program program;
        const char* folder;  // as the line names it
        const char* host;    // the file it describes
    } cases[] = {
        {Program::x86, "C:\\windows\\syswow64\\kernel32.dll", "syswow64/kernel32.dll"},
        {Program::x64, "C:\\windows\\system32\\kernel32.dll", "system32/kernel32.dll"},
    };
    for (const auto& c : cases) {
        ToolRun run = run_tool(c.program, alone(c.program, with_config(config)));
        const std::string hash = "    sha256    : " + sha256sum_of(drive_c + c.host) + "\r\n";
        std::size_t at = 0;
        for (int line = 0; line < 2; ++line) {
            at = run.report.find(std::string(c.folder) + "   \t", at);  // padded to 35 characters
            ASSERT_NE(at, std::string::npos) << program_label(c.program) << " line " << line << "\n" << run.report;
            at = run.report.find("\r\n", at) + 2;
            EXPECT_EQ(run.report.compare(at, hash.size(), hash), 0) << program_label(c.program) << run.report;
        }
        EXPECT_NE(run.report.find("C:\\Windows\\System32\\drivers\\etc\\hosts\tNot a module\r\n"), std::string::npos)
            << program_label(c.program) << run.report;
    }
}

}  // namespace
