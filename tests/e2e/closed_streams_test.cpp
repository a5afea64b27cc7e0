// A program started the way a scheduler starts it on Windows: no console
// and no standard streams. The exit code tells the reports' fate as in any
// other run, and the reports are the same as a run with a console gives.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "wine_run.h"

namespace {

struct StreamlessRun {
    const char* label;
    Program program;
    bool both_in_folder;  // the 32-bit program then hands the run off
};

const StreamlessRun STREAMLESS_RUNS[] = {
    {"hand-off", Program::x86, true}, {"32-bit alone", Program::x86, false}, {"64-bit", Program::x64, false}};

nlohmann::json without_creation_time(const std::string& json_text) {
    nlohmann::json json = nlohmann::json::parse(json_text);
    json.erase("created");
    return json;
}

TEST(ClosedStreams, ExitCodeAndReportsAsWithAConsole) {
    const std::filesystem::path starter = std::filesystem::path(WZINFO_DIST_DIR).parent_path() /
                                          "win32/fixtures/tools/start_without_streams.exe";
    for (const StreamlessRun& r : STREAMLESS_RUNS) {
        Scenario s = with_config("[general]\r\npause=0\r\njson=1\r\n[files]\r\na.dll\r\n[folders]\r\nC:\\nowhere=*.dll\r\n");
        if (!r.both_in_folder) s = alone(r.program, s);
        RunFolder folder(s);
        std::filesystem::copy_file(starter, folder.path() + "/start_without_streams.exe");

        ToolRun with_console = folder.run(r.program);
        ASSERT_EQ(with_console.exit_code, 0) << r.label << "\n" << with_console.wine_log;
        std::string json_with_console = read_file_bytes(folder.path() + "/wzresult.json");
        std::filesystem::remove(folder.path() + "/wzresult.txt");
        std::filesystem::remove(folder.path() + "/wzresult.json");

        ToolRun streamless = folder.run_file("start_without_streams.exe", {program_file(r.program)});
        EXPECT_EQ(streamless.exit_code, 0) << r.label << "\n" << streamless.wine_log;
        EXPECT_EQ(streamless.console, "") << r.label;
        ASSERT_TRUE(streamless.report_exists) << r.label;
        EXPECT_EQ(mask_time(streamless.report), mask_time(with_console.report)) << r.label;
        EXPECT_EQ(without_creation_time(read_file_bytes(folder.path() + "/wzresult.json")),
                  without_creation_time(json_with_console))
            << r.label;
    }
}

}  // namespace
