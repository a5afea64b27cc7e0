// The run as a whole: hand-off, report frame, result-file faults, pause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "wine_run.h"

namespace {

const std::string HEADER = "VO Deze v1.0.3.1\r\n\r\n";
const std::string CREATED = "Created  : <time>\r\n\r\n";
const std::string A_DLL_LINE = "a.dll" + std::string(30, ' ') + "\tNot found\r\n";

class BothPrograms : public ::testing::TestWithParam<Program> {};


TEST_P(BothPrograms, WithoutConfigurationTheReportIsTheHeaderAlone) {
    ToolRun run = run_tool(GetParam(), alone(GetParam(), Scenario{}));
    std::string wow64 = GetParam() == Program::x86 ? "Running in Wow64\r\n\r\n" : "";
    std::string expected = HEADER + wow64 + CREATED;
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_TRUE(run.report_exists);
    EXPECT_EQ(mask_time(run.report), expected);
    EXPECT_EQ(mask_time(run.console), expected + PAUSE_TEXT);
    EXPECT_EQ(run.report.find("waiting"), std::string::npos);
}

TEST_P(BothPrograms, FrameOfFilesAndFolders) {
    struct Case {
        const char* config;
        std::string body;
    } cases[] = {
        {"[files]\r\na.dll\r\n[folders]\r\nC:\\nowhere=*.dll\r\n", "File info\r\n\r\n" + A_DLL_LINE + "\r\nFolder info\r\n\r\n\r\n"},
        {"[folders]\r\nC:\\nowhere\r\nC:\\elsewhere\r\n", "Folder info\r\n\r\n\r\n"},
        {"[files]\r\n!!$$ZEBZEBZEBZEB$$!!\r\n", "File info\r\n\r\nFolder info\r\n\r\n\r\n"},
        {"[general]\r\ntestprocessor=0\r\n[devices]\r\nNO\\SUCH\\DEVICE,P\r\n", "Device info\r\n\r\n"},
        {"[general]\r\nsystemdetails=0\r\n[files]\r\na.dll\r\n[folders]\r\nC:\\nowhere=*.dll\r\n",
         "File info\r\n\r\n" + A_DLL_LINE + "\r\nFolder info\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        ToolRun run = run_tool(GetParam(), with_config(c.config));
        EXPECT_EQ(run.exit_code, 0);
        std::string report = mask_time(run.report);
        std::size_t body = report.find(CREATED);
        ASSERT_NE(body, std::string::npos) << report;
        EXPECT_EQ(report.substr(body + CREATED.size()), c.body) << c.config;
        EXPECT_EQ(mask_time(run.console), report + PAUSE_TEXT);
    }
}

// The programs take no command-line arguments: whatever follows the name,
// "/?" included, changes nothing.
TEST_P(BothPrograms, ArgumentsAreIgnored) {
    RunFolder folder(alone(GetParam(), with_config("[files]\r\na.dll\r\n")));
    ToolRun plain = folder.run(GetParam());
    ASSERT_EQ(plain.exit_code, 0);
    const std::vector<std::string> argument_lists[] = {{"/?"}, {"-h", "--version", "other.ini"}};
    for (const auto& args : argument_lists) {
        SCOPED_TRACE(args[0]);
        ToolRun run = folder.run_file(program_file(GetParam()), args);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(mask_time(run.report), mask_time(plain.report));
        EXPECT_EQ(mask_time(run.console), mask_time(plain.console));
    }
}

const std::string NOT_CREATED = "wzresult.txt cannot be written: ";

// The console of a run whose report file could not be opened: one line that
// names the file and the system's reason, then the pause; no report text.
void expect_not_created(const ToolRun& run) {
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(run.console.rfind(NOT_CREATED, 0), 0u) << run.console;
    std::string reason = run.console.substr(NOT_CREATED.size());
    ASSERT_GE(reason.size(), std::string(PAUSE_TEXT).size() + 3) << run.console;
    EXPECT_EQ(reason.substr(reason.size() - std::string(PAUSE_TEXT).size()), PAUSE_TEXT);
    std::string sentence = reason.substr(0, reason.size() - std::string(PAUSE_TEXT).size());
    EXPECT_EQ(sentence.find('\n'), sentence.size() - 1) << "one line: " << sentence;
    EXPECT_EQ(sentence.substr(sentence.size() - 3), ".\r\n") << sentence;
}

// Runs `command` on a path and tells whether it worked (chattr needs a file
// system that keeps the flag, and the right to set it).
bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

TEST_P(BothPrograms, AReportFileThatCannotBeMadeIsToldAndTheRunPauses) {
    // A folder of that name.
    {
        Scenario s = alone(GetParam(), with_config("[files]\na.dll\n"));
        s.files["wzresult.txt/"] = "";
        RunFolder folder(s);
        ToolRun run = folder.run(GetParam());
        expect_not_created(run);
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/wzresult.txt"));
    }
    // A read-only file keeps its old text. Root writes through a read-only
    // mode, so the file is made immutable instead where the test runs as root.
    {
        Scenario s = alone(GetParam(), with_config("[files]\na.dll\n"));
        s.files["wzresult.txt"] = "old report";
        RunFolder folder(s);
        std::string report = folder.path() + "/wzresult.txt";
        chmod(report.c_str(), 0444);
        bool immutable = false;
        if (geteuid() == 0) {
            immutable = shell("chattr +i '" + report + "' 2>/dev/null");
            if (!immutable) GTEST_SKIP() << "running as root and chattr +i is unavailable here";
        }
        ToolRun run = folder.run(GetParam());
        if (immutable) shell("chattr -i '" + report + "'");
        expect_not_created(run);
        EXPECT_EQ(run.report, "old report");
    }
    // A run folder nobody may create files in (immutable: not even root).
    {
        RunFolder folder(alone(GetParam(), with_config("[files]\na.dll\n")));
        if (!shell("chattr +i '" + folder.path() + "' 2>/dev/null"))
            GTEST_SKIP() << "chattr +i is unavailable here: no folder that root cannot write";
        ToolRun run = folder.run(GetParam());
        shell("chattr -i '" + folder.path() + "'");
        expect_not_created(run);
        EXPECT_FALSE(run.report_exists);
    }
}

TEST_P(BothPrograms, AReportFileThatCannotBeWrittenWholeIsToldAfterTheReport) {
    // The whole report fits the runtime's buffer, so closing the file fails;
    // a longer one fails while the run goes on.
    std::string long_files = "[files]\n";
    for (int i = 0; i < 200; ++i) long_files += "m" + std::to_string(i) + ".dll\n";
    for (const std::string& config : {std::string("[files]\na.dll\n"), long_files}) {
        RunFolder normal(alone(GetParam(), with_config(config)));
        ToolRun whole = normal.run(GetParam());
        ASSERT_EQ(whole.exit_code, 0);

        RunFolder folder(alone(GetParam(), with_config(config)));
        std::filesystem::create_symlink("/dev/full", folder.path() + "/wzresult.txt");
        ToolRun run = folder.run(GetParam());
        EXPECT_EQ(run.exit_code, 2);
        std::string report = mask_time(whole.report);
        EXPECT_EQ(mask_time(run.console),
                  report + "wzresult.txt is incomplete: No space left on device.\r\n" + PAUSE_TEXT);
    }
}

INSTANTIATE_TEST_SUITE_P(Run, BothPrograms, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

TEST(Handoff, ThirtyTwoBitProgramHandsTheRunToTheSixtyFourBitOne) {
    Scenario s = with_config("[files]\r\na.dll\r\n");
    ToolRun run = run_tool(Program::x86, s);
    EXPECT_EQ(run.exit_code, 0);
    std::string expected = HEADER + CREATED + "File info\r\n\r\n" + A_DLL_LINE + "\r\n";
    EXPECT_EQ(mask_time(run.report), expected);
    // One report and one pause on the console: the 32-bit program wrote nothing.
    EXPECT_EQ(mask_time(run.console), expected + PAUSE_TEXT);
}

TEST(Handoff, OnlyA64BitProgramIsStarted) {
    // A copy of the 32-bit program under the 64-bit one's name would start
    // itself again and again; a file that is no program cannot start at all.
    std::string x86_program = read_file_bytes(std::string(WZINFO_DIST_DIR) + "/wzinfo.exe");
    ASSERT_FALSE(x86_program.empty());
    for (const std::string& impostor : {x86_program, std::string("not a program\r\n")}) {
        Scenario s = alone(Program::x86, with_config("[files]\r\na.dll\r\n"));
        s.files["wzinfo_x64.bin"] = impostor;
        ToolRun run = run_tool(Program::x86, s);
        EXPECT_EQ(run.exit_code, 0);
        std::string expected = HEADER + "Running in Wow64\r\n\r\n" + CREATED + "File info\r\n\r\n" + A_DLL_LINE + "\r\n";
        EXPECT_EQ(mask_time(run.report), expected);
        EXPECT_EQ(mask_time(run.console), expected + PAUSE_TEXT);
    }
}

TEST(Handoff, TheThirtyTwoBitProgramEndsWithTheOutcomeOfTheSixtyFourBitOne) {
    Scenario s = with_config("[files]\r\na.dll\r\n");
    s.files["wzresult.txt/"] = "";
    ToolRun run = run_tool(Program::x86, s);
    // Only a parent that waited for its child can know this code; the
    // message and the pause are the child's, once.
    expect_not_created(run);
}

TEST(Handoff, BothProgramsWriteTheSameReport) {
    Scenario s = with_config("[general]\nexcludefolders=0\n[files]\nx.dll\n[folders]\nC:\\none=*.sys\n");
    ToolRun x86 = run_tool(Program::x86, s);
    ToolRun x64 = run_tool(Program::x64, s);
    EXPECT_EQ(mask_time(x86.report), mask_time(x64.report));
}

}  // namespace
