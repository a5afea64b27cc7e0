// installed=1 against uninstall keys written into the three places through a
// Unicode .reg file, in the prefix whose registry the tests may change:
// a Cyrillic name, a hidden system component and an entry without a name,
// read by the hand-off, by the 32-bit program alone and by the 64-bit one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

// The prefix handed to prefix_env; the uninstall keys below are written to this prefix's registry
// and deleted from it again.
const char* const PROGRAMS_PREFIX = "registry";

// Prefixes the command with the prefix's environment assignments and WINEDEBUG=-all, drops stderr,
// and returns whatever output_of captures from the shell.
std::string in_programs_prefix(const std::string& command) {
    std::string line;
    for (const std::string& assignment : prefix_env(PROGRAMS_PREFIX)) line += assignment + " ";
    return output_of(line + "WINEDEBUG=-all " + command + " 2>/dev/null");
}

// Writes the entries as a UTF-16LE .reg file led by the FF FE byte-order mark so the Cyrillic name
// survives the import, then imports it into the prefix and deletes it. The pid in the file name
// keeps test processes running at once from sharing a file.
void import_programs(const std::string& text) {
    std::string path =
        std::filesystem::temp_directory_path() / ("wzinfo-programs-" + std::to_string(getpid()) + ".reg");
    std::ofstream(path, std::ios::binary) << "\xFF\xFE" + utf16le("Windows Registry Editor Version 5.00\r\n\r\n" + text);
    // /reg:64 makes each key land under the path written in ENTRIES, so the 32-bit entry goes to
    // the WOW6432Node path spelled out in MACHINE_32.
    in_programs_prefix("wine reg import '" + windows_path_of(path) + "' /reg:64");
    std::filesystem::remove(path);
}

const std::string UNINSTALL = "\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string MACHINE_64 = "HKEY_LOCAL_MACHINE\\SOFTWARE" + UNINSTALL;
const std::string MACHINE_32 = "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node" + UNINSTALL;
const std::string USER = "HKEY_CURRENT_USER\\Software" + UNINSTALL;
// Every key name ENTRIES uses; the cleanup deletes each of them from all three places, so a key
// that landed in an unexpected place is removed too.
const char* const KEYS[] = {"WzTestCyrillic", "WzTestHidden", "WzTestNoName", "WzTestAlpha", "WzTestBeta"};

// Backslashes are doubled as .reg syntax needs. The Hidden entry is marked SystemComponent=1, the
// NoName entry has no DisplayName, Alpha sits in the 32-bit view and Beta under the current user.
const std::string ENTRIES =
    "[" + MACHINE_64 + "WzTestCyrillic]\r\n\"DisplayName\"=\"Wz Тест Программа\"\r\n\"DisplayVersion\"=\"2.5.0\"\r\n"
    "\"Publisher\"=\"Wz Publisher\"\r\n\"InstallDate\"=\"20240105\"\r\n"
    "\"InstallLocation\"=\"C:\\\\Program Files\\\\WzTest\"\r\n\r\n"
    "[" + MACHINE_64 + "WzTestHidden]\r\n\"DisplayName\"=\"Wz Hidden Component\"\r\n\"SystemComponent\"=dword:00000001\r\n\r\n"
    "[" + MACHINE_64 + "WzTestNoName]\r\n\"DisplayVersion\"=\"9.9.9\"\r\n\"Publisher\"=\"Wz Nameless\"\r\n\r\n"
    "[" + MACHINE_32 + "WzTestAlpha]\r\n\"DisplayName\"=\"Wz Alpha 32\"\r\n\"DisplayVersion\"=\"1.0.0\"\r\n\r\n"
    "[" + USER + "WzTestBeta]\r\n\"DisplayName\"=\"wz beta user\"\r\n\"DisplayVersion\"=\"0.9\"\r\n\r\n";

// The section's lines of the test's programs, in report order.
const std::string SHOWN =
    "Wz Alpha 32\r\n"
    "    version   : 1.0.0\r\n"
    "    from      : machine, 32-bit view\r\n"
    "wz beta user\r\n"
    "    version   : 0.9\r\n"
    "    from      : current user\r\n"
    "Wz ???? ?????????\r\n"
    "    version   : 2.5.0\r\n"
    "    publisher : Wz Publisher\r\n"
    "    installed : 20240105\r\n"
    "    folder    : C:\\Program Files\\WzTest\r\n"
    "    from      : machine, 64-bit view\r\n";

// both_in_folder false turns the scenario into alone(started, ...); the hand-off row starts the
// 32-bit program with the 64-bit one beside it.
const struct {
    const char* label;
    Program started;
    bool both_in_folder;
} PROGRAMS_RUNS[] = {
    {"hand-off", Program::x86, true}, {"32-bit alone", Program::x86, false}, {"64-bit", Program::x64, false}};

TEST(InstalledPrograms, ThreePlacesSortedByNameWithoutHiddenOrNamelessEntries) {
    // A local object's destructor, so the keys are deleted even when an ASSERT ends the test
    // early.
    struct Remove {
        ~Remove() {
            for (const char* key : KEYS)
                for (const std::string& place : {MACHINE_64, MACHINE_32, USER})
                    in_programs_prefix("wine reg delete '" + place + key + "' /f /reg:64");
        }
    } remove;
    import_programs(ENTRIES);
    for (const auto& p : PROGRAMS_RUNS) {
        // pause=0 keeps the run from waiting at the end; json=1 makes it write the wzresult.json
        // read below.
        Scenario s = with_config("[general]\r\npause=0\r\njson=1\r\ninstalled=1\r\n");
        if (!p.both_in_folder) s = alone(p.started, s);
        RunFolder folder(s);
        ToolRun run = folder.run(p.started, prefix_env(PROGRAMS_PREFIX));
        ASSERT_EQ(run.exit_code, 0) << p.label << "\n" << run.wine_log;
        std::size_t section = run.report.find("\r\nInstalled programs\r\n\r\n");
        ASSERT_NE(section, std::string::npos) << p.label << run.report;
        // Only the test's entries, in their order; the prefix may list others.
        std::string ours;
        bool in_ours = false;
        // Skips the CRLF before the heading, so the heading is the first line read; it starts
        // neither with spaces nor "Wz "/"wz ", so in_ours starts false.
        std::size_t at = section + 2;
        for (std::size_t end; (end = run.report.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string line = run.report.substr(at, end + 2 - at);
            // Each unindented line, blank lines included, decides again whether the lines that
            // follow are kept. Indented detail lines inherit that choice, so the details of the
            // prefix's own programs are dropped with them.
            if (line.rfind("    ", 0) != 0) in_ours = line.rfind("Wz ", 0) == 0 || line.rfind("wz ", 0) == 0;
            if (in_ours) ours += line;
        }
        EXPECT_EQ(ours, SHOWN) << p.label;

        std::string json_path = folder.path() + "/wzresult.json";
        // The JSON carries the real UTF-8 name, so the Cyrillic entry is matched exactly here
        // while the text report shows question marks.
        nlohmann::json programs = nlohmann::json::parse(read_file_bytes(json_path))["programs"];
        int cyrillic = 0;
        for (const nlohmann::json& program : programs) {
            std::string name = program["name"];
            EXPECT_EQ(name.find("Hidden"), std::string::npos) << p.label;
            // The nameless entry has no name to look for, so it is recognised by its publisher.
            EXPECT_NE(program["publisher"], "Wz Nameless") << p.label;
            if (name != "Wz Тест Программа") continue;
            ++cyrillic;
            EXPECT_EQ(program["source"], "machine64") << p.label;
            EXPECT_EQ(program["install_date"], "20240105") << p.label;
        }
        // Exactly once: the entry appears in neither the 32-bit view nor the user list as well.
        EXPECT_EQ(cyrillic, 1) << p.label;
        EXPECT_EQ(schema_faults({json_path}), "") << p.label;
    }
}

}  // namespace
