// The "File info" and "Folder info" sections of the real programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "wine_run.h"

namespace {

// Each test runs once with each program from the instantiation below, and body() keeps only the
// report after its "Created" line, so whole sections can be compared as strings.
class FileReport : public ::testing::TestWithParam<Program> {
protected:
    // The report after the "Created" line.
    static std::string body(const ToolRun& run) { return report_body(run); }
};

// One expected report line: the module's file name, and the text that follows its tab.
struct FixtureLine {
    const char* module;
    const char* rest;
};

// Each fixture module's line, the same for modules of either architecture
// and in either program.
const FixtureLine FIXTURE_LINES[] = {
    {"fx_plain.dll", "unknown : unknown : unknown [R]"},
    {"fx_version_xp.dll", "5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]"},
    {"fx_version_ffff.dll", "1.65535.0.2 : utf8 table : unknown [R]"},
    {"fx_kind_test_copyright.dll", "1.0.0.0 : unknown : unknown [T]"},
    {"fx_kind_test_lowercase.dll", "1.0.0.0 : unknown : unknown [R]"},
    {"fx_kind_prerelease.dll", "1.0.0.0 : unknown : unknown [T]"},
    {"fx_kind_debug_flag.dll", "1.0.0.0 : unknown : unknown [D]"},
    {"fx_kind_debug_description.dll", "1.0.0.0 : unknown : unknown [D]"},
    {"fx_kind_test_and_debug.dll", "1.0.0.0 : unknown : unknown [D]"},
    {"fx_kind_prerelease_and_description.dll", "1.0.0.0 : unknown : unknown [D]"},
    {"fx_special_with_text.dll", "1.0.0.0 : unknown : unknown [R] (private build 7)"},
    {"fx_special_without_text.dll", "1.0.0.0 : unknown : unknown [R] (unknown)"},
    {"fx_special_text_only.dll", "1.0.0.0 : unknown : unknown [R]"},
    {"fx_control_text.dll", "1.0.0.0 : 1.0?beta??File info? : unknown [R] (fix??forged)"},  // one line still
    {"fx_record_narrow.dll", "unknown : unknown : 1.2.3.4 [R]"},
    {"fx_record_wide.dll", "unknown : unknown : 255.10.11.12 [R]"},
    {"fx_record_both.dll", "unknown : unknown : unknown [R]"},
    {"fx_record_bad_magic.dll", "unknown : unknown : unknown [R]"},
    {"fx_record_forwarded.dll", "unknown : unknown : unknown [R]"},
    {"fx_record_and_version.dll", "2.0.0.1 : 2.0.0.1 : 2.0.0.255 [R]"},
};

// The config lists every fixture twice, first from the x86 folder and then from the x64 folder,
// and the expected text repeats that order. This shows the report keeps the [files] order, and
// that both architectures give the same text in both programs.
TEST_P(FileReport, EveryFixtureModuleOfBothArchitecturesGetsItsLine) {
    std::string config = "[files]\r\n";
    for (const char* arch : {"x86", "x64"})
        for (const auto& f : FIXTURE_LINES) config += std::string("{dir}\\") + arch + "\\" + f.module + "\r\n";
    Scenario s = with_config(config);
    s.fixtures = true;
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    std::string expected = "File info\r\n\r\n";
    for (const char* arch : {"x86", "x64"})
        for (const auto& f : FIXTURE_LINES)
            expected += entry_line(folder.windows_path() + "\\" + arch + "\\" + f.module, f.rest);
    // The body must end right after the section's blank line, so no other section may appear.
    EXPECT_EQ(body(run), expected + "\r\n");
}

// Each segment is 27 characters, so the loop stops at eleven of them, 297 characters, once the
// length reaches 280.
TEST_P(FileReport, AModuleAtAPathOfMoreThan260CharactersReadsItsVersion) {
    // The platform's data-file load cannot take such a path; the report
    // reads the module from its own view of the file.
    std::string deep;
    while (deep.size() < 280) deep += "abcdefghijklmnopqrstuvwxyz/";
    Scenario s = with_config("");
    RunFolder folder(s);
    std::filesystem::create_directories(folder.path() + "/" + deep);
    std::filesystem::copy_file(std::filesystem::path(WZINFO_DIST_DIR).parent_path() / "win32/fixtures/fx_version_xp.dll",
                               folder.path() + "/" + deep + "fx_version_xp.dll");
    std::string path = windows_path_of(folder.path() + "/" + deep + "fx_version_xp.dll");
    // Guards that the Windows form of the path really is past the 260-character limit, so the
    // long-path branch is the one being tested.
    ASSERT_GE(path.size(), 260u);
    // Replaces the config that with_config("") made with a single [files] entry for that deep
    // path.
    std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary) << "[files]\r\n" + path + "\r\n";
    ToolRun run = folder.run(GetParam());
    EXPECT_EQ(body(run), "File info\r\n\r\n" +
                             entry_line(path, "5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]") + "\r\n");
}

TEST_P(FileReport, NamesNotFoundNotModulesAndSearchPath) {
    Scenario s = with_config(
        "[files]\r\nkernel32.dll\r\nmissing.dll\r\n{dir}\\notes.txt\r\n{dir}\\control.OCA\r\n{dir}\\lower.oca\r\n"
        "a_name_that_is_longer_than_thirty_five.dll\r\n{dir}\\empty.dll\r\n");
    s.files["notes.txt"] = "just text\r\n";
    s.files["empty.dll"] = "";
    RunFolder folder(s);
    // Loadable modules under .OCA names.
    std::filesystem::path dist = std::filesystem::path(WZINFO_DIST_DIR).parent_path();
    std::filesystem::copy_file(dist / "win32" / "fixtures" / "fx_version_xp.dll", folder.path() + "/control.OCA");
    std::filesystem::copy_file(dist / "win64" / "fixtures" / "fx_plain.dll", folder.path() + "/lower.oca");
    ToolRun run = folder.run(GetParam());
    std::string dir = folder.windows_path();
    std::string expected = "File info\r\n\r\n" +
                           entry_line("C:\\windows\\system32\\kernel32.dll", "") +
                           entry_line("missing.dll", "Not found") +
                           entry_line(dir + "\\notes.txt", "Not a module") +
                           entry_line(dir + "\\control.OCA", "Not a module") +
                           entry_line(dir + "\\lower.oca", "Not a module") +
                           "a_name_that_is_longer_than_thirty_five.dll\tNot found\r\n" +
                           entry_line(dir + "\\empty.dll", "Not a module") + "\r\n";
    std::string got = body(run);
    // kernel32's versions are Wine's own: compare that line up to its tab.
    std::size_t kernel = got.find("C:\\windows\\system32\\kernel32.dll");
    ASSERT_NE(kernel, std::string::npos) << got;
    std::size_t tab = got.find('\t', kernel), end = got.find("\r\n", kernel);
    std::string versions = got.substr(tab + 1, end - tab - 1);
    EXPECT_NE(versions.find(" [R]"), std::string::npos) << versions;
    EXPECT_EQ(versions.find("Not"), std::string::npos) << versions;
    got.erase(tab + 1, end - tab - 1);
    EXPECT_EQ(got, expected);
}

// Folders are scanned in config order: second, missing, first, second again. The scan of second
// reaches inner\d.dll, and the *.txt mask of first leaves b.dll out.
TEST_P(FileReport, FolderScansInConfiguredOrder) {
    Scenario s = with_config(
        "[folders]\r\n{dir}\\second=*.dll\r\n{dir}\\missing\r\n{dir}\\first=*.txt\r\n{dir}\\second\\=*.dll\r\n");
    s.files["first/a.txt"] = "a";
    s.files["first/b.dll"] = "b";
    s.files["second/c.dll"] = "c";
    s.files["second/inner/d.dll"] = "d";
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    std::string dir = folder.windows_path();
    // Hits of all folders under one heading, folder by folder; a missing
    // folder and one with a trailing backslash add nothing.
    std::string expected = "Folder info\r\n\r\n" + entry_line(dir + "\\second\\c.dll", "Not a module") +
                           entry_line(dir + "\\second\\inner\\d.dll", "Not a module") +
                           entry_line(dir + "\\first\\a.txt", "Not a module") + "\r\n";
    EXPECT_EQ(body(run), expected);
}

// The key ending in a slash gives an empty folder, and "nothing" is never created. The Folder info
// heading still prints, followed by its blank lines and no entries.
TEST_P(FileReport, EmptyOrMissingFolderLeavesTheHeadingAlone) {
    Scenario s = with_config("[files]\r\nmissing.dll\r\n[folders]\r\n{dir}\\empty\r\n{dir}\\nothing\r\n");
    s.files["empty/"] = "";
    ToolRun run = run_tool(GetParam(), s);
    EXPECT_EQ(body(run), "File info\r\n\r\n" + entry_line("missing.dll", "Not found") + "\r\nFolder info\r\n\r\n\r\n");
}

// what labels a failing case; invalid chooses whether the run must stop with the invalid-path
// message or report normally.
struct InvalidPathCase {
    const char* what;
    const char* config;
    bool invalid;
};

// Every case starts with the same [files] and [devices] sections, so a valid run's body always
// begins with missing.dll's "Not found" line.
TEST_P(FileReport, InvalidPathOutcome) {
    const InvalidPathCase cases[] = {
        {"exfolders entry with other case and slashes", "[exfolders]\r\n{lower-slashes}\r\n", true},
        {"exfolders entry with a trailing backslash", "[exfolders]\r\n{dir}\\\r\n", false},
        {"exfolders entry as an environment reference", "[exfolders]\r\nC:\\elsewhere\r\n%WZINFO_TEST_DIR%\r\n", true},
        {"excludefolders off: the current folder is scanned", "[folders]\r\n{dir}=*.txt\r\n", false},
        {"excludefolders on: the second folder is the current one",
         "[general]\r\nexcludefolders=1\r\n[folders]\r\n{dir}\\sub=*.txt\r\n{dir}=*.txt\r\n", true},
    };
    for (const auto& c : cases) {
        std::string config = std::string("[files]\r\nmissing.dll\r\n[devices]\r\nPCI\r\n") + c.config;
        Scenario s = with_config("");
        s.files["sub/hit.txt"] = "x";
        RunFolder folder(s);
        std::string lower = folder.windows_path();
        // Lowercases the run folder and turns its backslashes into slashes. The first case then
        // shows that an [exfolders] match ignores case and slash kind.
        for (char& ch : lower) ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // 15 and 5 are the lengths of "{lower-slashes}" and "{dir}". Each loop repeats until no
        // placeholder is left.
        for (std::size_t at; (at = config.find("{lower-slashes}")) != std::string::npos;) config.replace(at, 15, lower);
        for (std::size_t at; (at = config.find("{dir}")) != std::string::npos;) config.replace(at, 5, folder.windows_path());
        std::filesystem::remove(folder.path() + "/wzinfo.ini");
        {
            std::FILE* f = std::fopen((folder.path() + "/wzinfo.ini").c_str(), "wb");
            std::fwrite(config.data(), 1, config.size(), f);
            std::fclose(f);
        }
        // WZINFO_TEST_DIR holds the run folder, so the %WZINFO_TEST_DIR% entry expands to the
        // current folder.
        ToolRun run = folder.run(GetParam(), {"WZINFO_TEST_DIR=" + folder.windows_path()});
        std::string got = body(run);
        EXPECT_EQ(run.exit_code, 0);
        if (c.invalid) {
            // On an invalid path, File info holds only the message and nothing after it. The
            // console shows the same report, with times masked, followed by the pause text.
            EXPECT_EQ(got, "File info\r\n\r\nVO Deze is executed from invalid path\r\n\r\n") << c.what;
            EXPECT_EQ(mask_time(run.console), mask_time(run.report) + PAUSE_TEXT) << c.what;
        } else {
            EXPECT_EQ(got.find("invalid path"), std::string::npos) << c.what << "\n" << got;
            // rfind at position 0 checks that the body starts with this text.
            EXPECT_EQ(got.rfind("File info\r\n\r\n" + entry_line("missing.dll", "Not found"), 0), 0u) << c.what;
        }
    }
}

// Names each instance by its program label.
INSTANTIATE_TEST_SUITE_P(Run, FileReport, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
