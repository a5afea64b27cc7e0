// wzcompare.exe on the reports of real runs: a module replaced between two
// runs is the one change it names; two runs of an unchanged machine give none,
// though the system details' uptime moves between them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../tools/schema_check.h"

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

// One installation in the profiles of two users (two prefixes, USER usera
// and userb), its folder on each user's PATH: the JSON reports name each
// line's entry as written and a hit's path below its folder, and wzcompare
// pairs them so: equal, though every path differs by the user's folder. The
// text reports name no source, pair by path and differ. By the hand-off and
// by the 32-bit program alone.
TEST(Compare, OneInstallationInTwoUsersProfilesPairsByWhereItsLinesCameFrom) {
    // [files] entries are not expanded: a bare name, found on the PATH.
    const char* const FILE_ENTRY = "core.dll";
    const char* const FOLDER_ENTRY = "%LOCALAPPDATA%\\App=*.dll";
    const std::string config = std::string("[general]\r\njson=1\r\n[files]\r\n") + FILE_ENTRY +
                               "\r\n[folders]\r\n" + FOLDER_ENTRY + "\r\n";
    // Host path below the profile -> fixture module.
    const std::vector<std::pair<std::string, std::string>> installed = {
        {"App/core.dll", "fx_version_xp.dll"},
        {"AppData/Local/App/core.dll", "fx_version_xp.dll"},
        {"AppData/Local/App/sub/plugin.dll", "fx_plain.dll"},
    };
    for (bool hand_off : {true, false}) {
        SCOPED_TRACE(hand_off ? "hand-off" : "32-bit alone");
        Scenario scenario = with_config(config);
        if (!hand_off) scenario = alone(Program::x86, scenario);
        scenario.files["wzcompare.exe"] = read_file_bytes((BUILDS / "win32" / "bin" / "wzcompare.exe").string());
        RunFolder folder(scenario);
        for (const std::string user : {"usera", "userb"}) {
            std::vector<std::string> env = prefix_env(user);
            env.push_back("USER=" + user);
            env.push_back("WINEPATH=C:\\users\\" + user + "\\App");
            fs::path profile = fs::path(env[0].substr(std::string("WINEPREFIX=").size())) / "drive_c" / "users" / user;
            // A first run makes the prefix and the user's profile where they are missing.
            if (!fs::exists(profile)) ASSERT_EQ(folder.run(Program::x86, env).exit_code, 0);
            for (const auto& [below, module] : installed) {
                fs::create_directories((profile / below).parent_path());
                std::ofstream(profile / below, std::ios::binary | std::ios::trunc) << fixture(module.c_str());
            }
            ToolRun run = folder.run(Program::x86, env);
            ASSERT_EQ(run.exit_code, 0) << run.console;
            keep_reports(folder, user);
        }

        const std::string json_path = folder.path() + "/usera.json";
        EXPECT_EQ(schema_faults({json_path, folder.path() + "/userb.json"}), "");
        nlohmann::json files = nlohmann::json::parse(read_file_bytes(json_path), nullptr, false)["files"];
        ASSERT_TRUE(files.is_array());
        // path -> entry, relative ("-" for none)
        std::map<std::string, std::pair<std::string, std::string>> sources;
        for (const auto& line : files) {
            EXPECT_TRUE(line["found"].get<bool>()) << line.dump();
            sources[line["path"].get<std::string>()] = {line.value("entry", "none"), line.value("relative", "-")};
        }
        const std::string local = "C:\\users\\usera\\AppData\\Local\\App\\";
        EXPECT_EQ(sources, (std::map<std::string, std::pair<std::string, std::string>>{
                               {"C:\\users\\usera\\App\\core.dll", {FILE_ENTRY, "-"}},
                               {local + "core.dll", {FOLDER_ENTRY, "core.dll"}},
                               {local + "sub\\plugin.dll", {FOLDER_ENTRY, "sub\\plugin.dll"}},
                           }));

        ToolRun same = folder.run_file("wzcompare.exe", {"usera.json", "userb.json"});
        EXPECT_EQ(same.exit_code, 0);
        EXPECT_EQ(same.console, "No change: the reports are equal.\r\n");
        for (const auto& [old_kind, new_kind] : std::vector<std::pair<std::string, std::string>>{
                 {".txt", ".txt"}, {".txt", ".json"}}) {
            ToolRun by_path = folder.run_file("wzcompare.exe", {"usera" + old_kind, "userb" + new_kind});
            EXPECT_EQ(by_path.exit_code, 1) << old_kind << " " << new_kind;
            EXPECT_NE(by_path.console.find(field("C:\\users\\userb\\App\\core.dll") + "(none) -> "),
                      std::string::npos)
                << by_path.console;
        }
    }
}

}  // namespace
