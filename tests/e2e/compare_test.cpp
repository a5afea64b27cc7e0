// wzcompare.exe on the reports of real runs: a module replaced between two
// runs is the one change it names; two runs of an unchanged machine give none,
// though the system details' uptime moves between them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "wine_run.h"

namespace {

namespace fs = std::filesystem;

// True once wzinfo writes wzresult.json with json=1: the JSON reports of the
// same runs are then compared as well, alone and against the text reports,
// and must name the same change.
constexpr bool JSON_REPORTS = true;

const fs::path BUILDS = fs::path(WZINFO_DIST_DIR).parent_path();

std::string fixture(const char* name) { return read_file_bytes((BUILDS / "win64" / "fixtures" / name).string()); }

// Keeps the reports of one run under names of their own.
void keep_reports(const RunFolder& folder, const std::string& name) {
    fs::path dir(folder.path());
    fs::copy_file(dir / "wzresult.txt", dir / (name + ".txt"), fs::copy_options::overwrite_existing);
    if (JSON_REPORTS)
        fs::copy_file(dir / "wzresult.json", dir / (name + ".json"), fs::copy_options::overwrite_existing);
}

std::string field(std::string path) {
    if (path.size() < 35) path.append(35 - path.size(), ' ');
    return path + "\t";
}

TEST(Compare, TwoRunsDifferInTheReplacedModuleOnly) {
    Scenario scenario = alone(Program::x64, with_config("[general]\r\ntestprocessor=1\r\ndevicedetails=1\r\njson=1\r\n"
                                                        "hashes=1\r\nsystemdetails=1\r\nproblemdevices=1\r\n"
                                                        "[files]\r\nkernel32.dll\r\n{dir}\\mods\\mod.dll\r\n"
                                                        "[folders]\r\n{dir}\\mods=*.dll\r\n"
                                                        "[devices]\r\nPCI\\VEN_,P,N0\r\nROOT\\,P\r\n"));
    scenario.files["mods/mod.dll"] = fixture("fx_version_xp.dll");
    scenario.files["mods/other.dll"] = fixture("fx_plain.dll");
    scenario.files["wzcompare.exe"] = read_file_bytes((BUILDS / "win32" / "bin" / "wzcompare.exe").string());
    RunFolder folder(scenario);

    ASSERT_EQ(folder.run(Program::x64).exit_code, 0);
    keep_reports(folder, "before");
    ASSERT_EQ(folder.run(Program::x64).exit_code, 0);
    keep_reports(folder, "again");
    std::string host_module = folder.path() + "/mods/mod.dll";
    std::string old_hash = sha256sum_of(host_module);
    std::ofstream(host_module, std::ios::binary | std::ios::trunc) << fixture("fx_special_with_text.dll");
    std::string new_hash = sha256sum_of(host_module);
    ToolRun last = folder.run(Program::x64);
    ASSERT_EQ(last.exit_code, 0);
    keep_reports(folder, "after");

    std::string module = folder.windows_path() + "\\mods\\mod.dll";
    std::string changes;
    for (const char* heading : {"File info\r\n\r\n", "\r\nFolder info\r\n\r\n"}) {
        changes += heading;
        changes += field(module) + "file version: 5.1.2600.0 -> 1.0.0.0 (older)\r\n";  // a downgrade
        changes += field(module) + "FileVersion: 5.1.2600.0 (xpsp.080413-2111) -> unknown\r\n";
        changes += field(module) + "special build: (none) -> (private build 7)\r\n";
        changes += field(module) + "sha256: " + old_hash + " -> " + new_hash + "\r\n";
    }
    // The text reports; with the JSON reports, those and a mix of both kinds.
    std::vector<std::pair<std::string, std::string>> kinds{{".txt", ".txt"}};
    if (JSON_REPORTS) kinds.insert(kinds.end(), {{".json", ".json"}, {".txt", ".json"}});
    for (const auto& [old_kind, new_kind] : kinds) {
        SCOPED_TRACE(old_kind + " " + new_kind);
        ToolRun same = folder.run_file("wzcompare.exe", {"before" + old_kind, "again" + new_kind});
        EXPECT_EQ(same.exit_code, 0);
        EXPECT_EQ(same.console, "No change: the reports are equal.\r\n");
        ToolRun changed = folder.run_file("wzcompare.exe", {"before" + old_kind, "after" + new_kind});
        EXPECT_EQ(changed.exit_code, 1);
        EXPECT_EQ(changed.console, changes);
    }

    // Against a baseline: only the report that differs, with the same
    // changes under its name, then the count.
    ToolRun baseline = folder.run_file("wzcompare.exe", {"--baseline", "before.txt", "again.txt", "after.txt"});
    EXPECT_EQ(baseline.exit_code, 1);
    EXPECT_EQ(baseline.console, "== after.txt ==\r\n\r\n" + changes + "\r\nAgainst before.txt: 1 equal, 1 different.\r\n");

    // The table: every line ends in one CR LF, though the program's
    // standard output is in text mode otherwise.
    ToolRun table = folder.run_file("wzcompare.exe", {"--table", "before.txt", "after.json"});
    EXPECT_EQ(table.exit_code, 0);
    EXPECT_EQ(table.console.find("\r\r\n"), std::string::npos) << table.console;
    // A row: its report and section first, then its path and its facts.
    auto has_row = [&](const std::string& start, const std::string& facts) {
        for (std::size_t at = 0, end; (end = table.console.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string line = table.console.substr(at, end - at);
            if (line.rfind(start, 0) == 0 && line.find("," + module + ",module," + facts) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(has_row("after.json,files,", "1.0.0.0,1,0,0,0,")) << table.console;
    EXPECT_TRUE(has_row("before.txt,folders,", "5.1.2600.0,5,1,2600,0,")) << table.console;
}

}  // namespace
