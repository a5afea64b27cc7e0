// A run's text report and JSON report, compared with each other by both
// wzcompare programs, read as one report in the plain (1252), Russian
// (1251) and Japanese (932) prefixes: the text's names read in the code
// page its System details name, and a name the code page lacks, "?" in the
// text and whole in the JSON, pairs too. The table of the text report is
// UTF-8.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "wine_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path RUN_BUILDS = fs::path(WZINFO_DIST_DIR).parent_path();

struct NamesCase {
    const char* prefix;
    const char* in_code_page;  // a name the prefix's code page holds (UTF-8)
    const char* beyond;        // a name it lacks
};

const NamesCase NAMES_CASES[] = {
    {"plain", "café.dll", "Проверка.dll"},
    {"ru", "Проверка.dll", "日本語.dll"},
    {"ja", "日本語の名前.dll", "한국어.dll"},
};

struct Compared {
    int exit_code = -1;
    std::string output;
};

Compared host_wzcompare(const std::string& dir, const std::string& args) {
    Compared result;
    std::string command = "cd '" + dir + "' && '" WZINFO_HOST_WZCOMPARE "' " + args + " > host_out.txt 2>&1";
    int status = std::system(command.c_str());
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = read_file_bytes(dir + "/host_out.txt");
    return result;
}

bool valid_utf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2
                          : lead >= 0xF0 && lead < 0xF5 ? 3 : 9;
        if (extra == 9 || i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra;
    }
    return true;
}

TEST(CompareCodePage, ARunsTextAndJsonReportsReadAsOne) {
    const std::string module = read_file_bytes((RUN_BUILDS / "win32" / "fixtures" / "fx_version_xp.dll").string());
    for (const NamesCase& c : NAMES_CASES) {
        SCOPED_TRACE(c.prefix);
        Scenario scenario = with_config("[general]\r\njson=1\r\nsystemdetails=1\r\n[files]\r\n{dir}\\names\\plain.dll\r\n"
                                               "[folders]\r\n{dir}\\names=*.dll\r\n");
        scenario.files["wzcompare.exe"] = read_file_bytes((RUN_BUILDS / "win32" / "bin" / "wzcompare.exe").string());
        RunFolder folder(scenario);
        fs::create_directory(folder.path() + "/names");
        for (const char* name : {"plain.dll", c.in_code_page, c.beyond})
            std::ofstream(folder.path() + "/names/" + name, std::ios::binary) << module;
        ToolRun run = folder.run(Program::x64, std::string(c.prefix) == "plain" ? std::vector<std::string>{}
                                                                              : prefix_env(c.prefix));
        ASSERT_EQ(run.exit_code, 0) << run.console;
        // The text shows the name beyond the code page as "?", the JSON whole.
        std::string json = read_file_bytes(folder.path() + "/wzresult.json");
        ASSERT_NE(json.find(c.beyond), std::string::npos) << json;
        ASSERT_NE(run.report.find("?.dll"), std::string::npos) << run.report;

        for (const auto& [old_report, new_report] : {std::pair{"wzresult.txt", "wzresult.json"},
                                                     std::pair{"wzresult.json", "wzresult.txt"}}) {
            SCOPED_TRACE(std::string(old_report) + " " + new_report);
            ToolRun windows = folder.run_file("wzcompare.exe", {old_report, new_report});
            EXPECT_EQ(windows.exit_code, 0) << windows.console << windows.wine_log;
            EXPECT_EQ(windows.console, "No change: the reports are equal.\r\n");
            Compared host = host_wzcompare(folder.path(), std::string(old_report) + " " + new_report);
            EXPECT_EQ(host.exit_code, 0) << host.output;
            EXPECT_EQ(host.output, "No change: the reports are equal.\n");
        }

        // The table of the text report: UTF-8 with the name the code page
        // holds, from both programs.
        ToolRun windows_table = folder.run_file("wzcompare.exe", {"--table", "wzresult.txt"});
        Compared host_table = host_wzcompare(folder.path(), "--table wzresult.txt");
        for (const std::string& table : {windows_table.console, host_table.output}) {
            EXPECT_TRUE(valid_utf8(table)) << table;
            EXPECT_NE(table.find(std::string("\\names\\") + c.in_code_page), std::string::npos) << table;
        }
    }
}

}  // namespace
