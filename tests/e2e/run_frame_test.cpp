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

std::string program_name(const ::testing::TestParamInfo<Program>& info) {
    return info.param == Program::x86 ? "wzinfo" : "wzinfo_x64";
}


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

TEST_P(BothPrograms, UnwritableResultFileEndsTheRunSilently) {
    // A folder of that name.
    {
        Scenario s = with_config("[files]\na.dll\n");
        s.files["wzresult.txt/"] = "";
        RunFolder folder(s);
        ToolRun run = folder.run(GetParam());
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.console, "");
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() + "/wzresult.txt"));
    }
    // A read-only file keeps its old text. Root writes through a read-only
    // mode, so the file is made immutable instead where the test runs as root.
    {
        Scenario s = with_config("[files]\na.dll\n");
        s.files["wzresult.txt"] = "old report";
        RunFolder folder(s);
        std::string report = folder.path() + "/wzresult.txt";
        chmod(report.c_str(), 0444);
        bool immutable = false;
        if (geteuid() == 0) {
            immutable = std::system(("chattr +i '" + report + "' 2>/dev/null").c_str()) == 0;
            if (!immutable) GTEST_SKIP() << "running as root and chattr +i is unavailable here";
        }
        ToolRun run = folder.run(GetParam());
        if (immutable) std::system(("chattr -i '" + report + "'").c_str());
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.console, "");
        EXPECT_EQ(run.report, "old report");
    }
}

INSTANTIATE_TEST_SUITE_P(Run, BothPrograms, ::testing::Values(Program::x86, Program::x64), program_name);

TEST(Handoff, ThirtyTwoBitProgramHandsTheRunToTheSixtyFourBitOne) {
    Scenario s = with_config("[files]\r\na.dll\r\n");
    ToolRun run = run_tool(Program::x86, s);
    EXPECT_EQ(run.exit_code, 0);
    std::string expected = HEADER + CREATED + "File info\r\n\r\n" + A_DLL_LINE + "\r\n";
    EXPECT_EQ(mask_time(run.report), expected);
    // One report and one pause on the console: the 32-bit program wrote nothing.
    EXPECT_EQ(mask_time(run.console), expected + PAUSE_TEXT);
}

TEST(Handoff, BothProgramsWriteTheSameReport) {
    Scenario s = with_config("[general]\nexcludefolders=0\n[files]\nx.dll\n[folders]\nC:\\none=*.sys\n");
    ToolRun x86 = run_tool(Program::x86, s);
    ToolRun x64 = run_tool(Program::x64, s);
    EXPECT_EQ(mask_time(x86.report), mask_time(x64.report));
}

}  // namespace
