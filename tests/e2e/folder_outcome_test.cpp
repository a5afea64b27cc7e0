// What became of each [folders] entry, told by wzresult.json and by
// wzcompare between two JSON reports, while wzresult.txt keeps its bytes;
// and ignorecase=1, which finds names and devices in another letter case.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

namespace fs = std::filesystem;

const std::string FOLDERS = "[folders]\r\n{dir}\\app=*.dll\r\n{dir}\\missing=*.dll\r\n{dir}\\plain.txt\r\n{dir}\\app=*.exe\r\n";
// Wine's bus device has the hardware ID root\winebus, in lower case.
const std::string DEVICES = "[devices]\r\nROOT\\WINEBUS\r\n";

struct Outcome {
    std::string outcome;
    int hits;
    bool operator==(const Outcome&) const = default;
};

std::vector<Outcome> outcomes(const nlohmann::json& document) {
    std::vector<Outcome> out;
    for (const auto& f : document.at("folders")) out.push_back({f.at("outcome"), f.at("hits")});
    return out;
}

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.outcome << " " << o.hits; }

struct KeptRun {
    ToolRun tool;
    nlohmann::json document;
};

// One run of the 64-bit program with the settings; its reports kept as
// name.txt and name.json.
KeptRun run_kept(RunFolder& folder, const std::string& settings, const std::string& name) {
    std::string config = "[general]\r\njson=1\r\n" + settings + FOLDERS + DEVICES;
    for (std::size_t at; (at = config.find("{dir}")) != std::string::npos;) config.replace(at, 5, folder.windows_path());
    std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary | std::ios::trunc) << config;
    KeptRun run;
    run.tool = folder.run(Program::x64);
    fs::path dir(folder.path());
    fs::copy_file(dir / "wzresult.txt", dir / (name + ".txt"), fs::copy_options::overwrite_existing);
    fs::copy_file(dir / "wzresult.json", dir / (name + ".json"), fs::copy_options::overwrite_existing);
    EXPECT_EQ(schema_faults({(dir / "wzresult.json").string()}), "");
    run.document = nlohmann::json::parse(read_file_bytes((dir / "wzresult.json").string()));
    return run;
}

std::vector<std::string> matched_ids(const nlohmann::json& document) {
    std::vector<std::string> ids;
    for (const auto& m : document.at("devices").at(0).at("matches")) ids.push_back(m.at("hardware_id"));
    return ids;
}

TEST(FolderOutcomes, JsonTellsEachEntryAndCompareShowsTheChange) {
    Scenario scenario = alone(Program::x64, Scenario{});
    scenario.files["app/core.dll"] = "not a module";
    scenario.files["app/Render.DLL"] = "not a module";
    scenario.files["plain.txt"] = "a file, no folder";
    scenario.files["wzcompare.exe"] =
        read_file_bytes((fs::path(WZINFO_DIST_DIR).parent_path() / "win32" / "bin" / "wzcompare.exe").string());
    RunFolder folder(scenario);
    // The [folders] lines as the JSON and the changes name them.
    const std::string dir = folder.windows_path();
    const std::string app_dll = dir + "\\app=*.dll", missing = dir + "\\missing=*.dll";

    KeptRun exact = run_kept(folder, "", "exact");
    ASSERT_EQ(exact.tool.exit_code, 0) << exact.tool.wine_log;
    const std::vector<Outcome> expected{{"scanned", 1}, {"folder not found", 0}, {"not a folder", 0}, {"no match", 0}};
    EXPECT_EQ(outcomes(exact.document), expected);
    const auto& first = exact.document.at("folders").at(0);
    EXPECT_EQ(first.at("entry"), app_dll);
    EXPECT_EQ(first.at("folder"), dir + "\\app");
    EXPECT_EQ(first.at("mask"), "*.dll");
    EXPECT_EQ(exact.document.at("folders").at(2).at("mask"), "*.*");
    EXPECT_TRUE(matched_ids(exact.document).empty());
    // The text as it always was: the one hit, then an empty device section.
    EXPECT_EQ(report_body(exact.tool), "Folder info\r\n\r\n" + entry_line(dir + "\\app\\core.dll", "Not a module") +
                                           "\r\nDevice info\r\n\r\n");

    // ignorecase=1, and the missing folder made meanwhile.
    fs::create_directory(folder.path() + "/missing");
    std::ofstream(folder.path() + "/missing/a.dll", std::ios::binary) << "not a module";
    KeptRun any_case = run_kept(folder, "ignorecase=1\r\n", "any_case");
    ASSERT_EQ(any_case.tool.exit_code, 0) << any_case.tool.wine_log;
    const std::vector<Outcome> now{{"scanned", 2}, {"scanned", 1}, {"not a folder", 0}, {"no match", 0}};
    EXPECT_EQ(outcomes(any_case.document), now);
    EXPECT_EQ(matched_ids(any_case.document), std::vector<std::string>{"root\\winebus"});
    EXPECT_NE(any_case.tool.report.find(entry_line(dir + "\\app\\Render.DLL", "Not a module")), std::string::npos)
        << any_case.tool.report;

    // Between the JSON reports the outcomes show first in Folder info; a
    // text report tells none, and only the lines show.
    auto line = [](std::string subject, const std::string& rest) {
        if (subject.size() < 35) subject.append(35 - subject.size(), ' ');
        return subject + "\t" + rest + "\r\n";
    };
    const std::string added = line(dir + "\\app\\Render.DLL", "(none) -> Not a module") +
                              line(dir + "\\missing\\a.dll", "(none) -> Not a module");
    ToolRun json_pair = folder.run_file("wzcompare.exe", {"exact.json", "any_case.json"});
    EXPECT_EQ(json_pair.exit_code, 1);
    const std::string outcome_lines = line(app_dll, "outcome: scanned, 1 file -> scanned, 2 files") +
                                      line(missing, "outcome: folder not found -> scanned, 1 file");
    EXPECT_EQ(json_pair.console.substr(0, json_pair.console.find("\r\nDevice info")),
              "Folder info\r\n\r\n" + outcome_lines + added) << json_pair.console;
    ToolRun mixed = folder.run_file("wzcompare.exe", {"exact.txt", "any_case.json"});
    EXPECT_EQ(mixed.console.find("outcome:"), std::string::npos) << mixed.console;
    EXPECT_NE(mixed.console.find("Render.DLL"), std::string::npos) << mixed.console;

    ToolRun as_json = folder.run_file("wzcompare.exe", {"--json", "exact.json", "any_case.json"});
    nlohmann::json changes = nlohmann::json::parse(as_json.console);
    nlohmann::json expected_change = {{"section", "folders"}, {"subject", missing}, {"field", "outcome"},
                                      {"old", "folder not found"}, {"new", "scanned, 1 file"}};
    EXPECT_EQ(changes.at("changes").at(1), expected_change) << as_json.console;
}

// Without [folders] entries the document has no "folders" member.
TEST(FolderOutcomes, NoMemberWithoutFolderEntries) {
    Scenario scenario = alone(Program::x64, with_config("[general]\r\njson=1\r\n[files]\r\nmissing.dll\r\n"));
    RunFolder folder(scenario);
    ToolRun run = folder.run(Program::x64);
    ASSERT_EQ(run.exit_code, 0) << run.wine_log;
    nlohmann::json document = nlohmann::json::parse(read_file_bytes(folder.path() + "/wzresult.json"));
    EXPECT_FALSE(document.contains("folders")) << document.dump();
}

// A run refused for its folder reports no file: every entry says why, the
// one scanned before the refusal too.
TEST(FolderOutcomes, ARefusedRunScansNoEntry) {
    Scenario scenario = alone(Program::x64, with_config("[general]\r\njson=1\r\nexcludefolders=1\r\n"
                                                        "[folders]\r\n{dir}\\app=*.dll\r\n{dir}=*.dll\r\n"));
    scenario.files["app/core.dll"] = "not a module";
    RunFolder folder(scenario);
    ToolRun run = folder.run(Program::x64);
    nlohmann::json document = nlohmann::json::parse(read_file_bytes(folder.path() + "/wzresult.json"));
    EXPECT_EQ(schema_faults({folder.path() + "/wzresult.json"}), "");
    EXPECT_TRUE(document.at("refused").get<bool>());
    const std::vector<Outcome> expected{{"run refused", 0}, {"run refused", 0}};
    EXPECT_EQ(outcomes(document), expected) << run.wine_log;
}

}  // namespace
