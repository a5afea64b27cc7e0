// redact=1 on a machine whose user, computer and domain names show in every
// section that can hold them: a user name outside the code page with an
// apostrophe and a hyphen, files in the profile, %APPDATA%, %LOCALAPPDATA%
// and a folder named after the user, a file named after the computer and
// one after the domain, every other switch on. Without redact=1 each name
// shows; with it none does, in any case, in the text (the code page's
// rendering), the console or the JSON, by the hand-off, the 32-bit program
// alone and the 64-bit program. Two machines whose users differ give equal
// redacted reports of the same files; their machine identifiers name them
// and are no change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>
#include <fstream>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

namespace fs = std::filesystem;

// Outside code page 1252, with an apostrophe and a hyphen.
const std::string USER_NAME = "Влад-O'Brien";
const std::string OTHER_USER_NAME = "Åsa-D'Arcy";
// Wine takes the computer name from the host name and the DNS domain from
// its dotted tail.
const std::string HOST_NAME = "qzhost-7731.corp-x.example";

enum class Mode { hand_off, x86_alone, x64 };

std::string mode_label(Mode mode) {
    return mode == Mode::hand_off ? "hand_off" : mode == Mode::x86_alone ? "x86_alone" : "x64";
}

Program program_of(Mode mode) { return mode == Mode::x64 ? Program::x64 : Program::x86; }

std::string prefix_path(const std::string& prefix) {
    for (const std::string& assignment : prefix_env(prefix))
        if (assignment.rfind("WINEPREFIX=", 0) == 0) return assignment.substr(11);
    return {};
}

std::string module_bytes() {
    return read_file_bytes(
        (fs::path(WZINFO_DIST_DIR).parent_path() / "win32" / "fixtures" / "fx_version_xp.dll").string());
}

void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The user's files in the prefix: in the profile, in %APPDATA% and
// %LOCALAPPDATA%, in a folder named after the user, and files named after
// the computer and the domain.
void put_user_files(const std::string& prefix, const std::string& user) {
    const fs::path drive = fs::path(prefix_path(prefix)) / "drive_c";
    const fs::path profile = drive / "users" / user;
    std::string module = module_bytes();
    put(profile / "Documents" / "App" / "doc.dll", module);
    put(profile / "AppData" / "Roaming" / "App" / "roam.dll", module);
    put(profile / "AppData" / "Local" / "App" / "core.dll", module);
    put(drive / "named" / user / (user + "_tool.dll"), module);
    put(drive / "named" / user / "QZHOST-7731.dll", module);
    put(drive / "named" / user / "corp-x.example.dll", module);
}

// Every switch on, and the user's name written into the configuration too.
// Without the system details (which tell one prefix from another by its
// installation date) and without the other user's folder, for two machines
// to compare.
std::string config(bool redact, const std::string& user, bool system_details = true) {
    std::string text = "\xEF\xBB\xBF[general]\r\n";
    if (redact) text += "redact=1\r\n";
    if (system_details) text += "systemdetails=1\r\ntestprocessor=1\r\n";
    text += "devicedetails=1\r\nproblemdevices=1\r\nhashes=1\r\nsignatures=1\r\njson=1\r\npause=0\r\nidentity=1\r\n";
    text += "[files]\r\nC:\\users\\" + user + "\\AppData\\Local\\App\\core.dll\r\nC:\\named\\" + user +
            "\\missing.dll\r\n";
    text += "[folders]\r\n%USERPROFILE%\\Documents=*.dll\r\n%APPDATA%\\App=*.dll\r\n%LOCALAPPDATA%\\App=*.dll\r\n"
            "C:\\named=*.dll\r\n";
    if (system_details) text += "C:\\users\\" + OTHER_USER_NAME + "\\App=*.dll\r\n";
    text += "[devices]\r\nroot\\winebus,P,N1\r\n";
    return text;
}

struct Outputs {
    ToolRun run;
    std::string json;
    std::string schema_faults;
};

// Runs the program in the folder as the user, in that user's prefix.
Outputs run_as_user(const RunFolder& folder, Mode mode, const std::string& prefix, const std::string& user) {
    std::vector<std::string> env = prefix_env(prefix);
    env.push_back("USER=" + user);
    Outputs out;
    out.run = folder.run(program_of(mode), env);
    out.json = read_file_bytes(folder.path() + "/wzresult.json");
    out.schema_faults = schema_faults({folder.path() + "/wzresult.json"});
    return out;
}

Outputs run_named(Mode mode, const std::string& prefix, const std::string& user, const std::string& ini) {
    Scenario s;
    if (mode != Mode::hand_off) s = alone(program_of(mode), s);
    s.host_name = HOST_NAME;
    s.has_config = true;
    s.config = ini;
    RunFolder folder(s);
    return run_as_user(folder, mode, prefix, user);
}

// ASCII letters and the Cyrillic capitals of UTF-8 in lower case; every
// other byte (a code page's "?") as it is.
std::string lower(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') text[i] = static_cast<char>(c - 'A' + 'a');
        if (c == 0xD0 && i + 1 < text.size()) {
            unsigned char d = static_cast<unsigned char>(text[i + 1]);
            if (d >= 0x90 && d <= 0x9F) text[i + 1] = static_cast<char>(d + 0x20);
            if (d >= 0xA0 && d <= 0xAF) {
                text[i] = static_cast<char>(0xD1);
                text[i + 1] = static_cast<char>(d - 0x20);
            }
        }
    }
    return text;
}

// Each name in the forms an output can hold it: UTF-8 (the JSON), the
// code page 1252 rendering (the text: "?" for each Cyrillic letter), and
// the parts a reader would recognise.
const std::vector<std::string> NAME_FORMS = {
    "влад-o'brien", "\?\?\?\?-o'brien", "влад", "o'brien", "qzhost-7731", "qzhost", "corp-x.example", "corp-x",
    "d'arcy",
};

std::vector<std::string> names_in(const std::string& output) {
    std::string text = lower(output);
    std::vector<std::string> found;
    for (const std::string& form : NAME_FORMS)
        if (text.find(form) != std::string::npos) found.push_back(form);
    return found;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

class Redaction : public ::testing::TestWithParam<Mode> {};

TEST_P(Redaction, NoNameOfTheUserTheComputerOrTheDomainLeavesTheMachine) {
    put_user_files("named1", USER_NAME);
    // Another user's profile folder on the same machine.
    put(fs::path(prefix_path("named1")) / "drive_c" / "users" / OTHER_USER_NAME / "App" / "other.dll", module_bytes());
    Outputs plain = run_named(GetParam(), "named1", USER_NAME, config(false, USER_NAME));
    Outputs redacted = run_named(GetParam(), "named1", USER_NAME, config(true, USER_NAME));
    ASSERT_EQ(plain.run.exit_code, 0);
    ASSERT_EQ(redacted.run.exit_code, 0);

    // Without redact=1 the names are there: the test finds what it looks for.
    EXPECT_EQ(joined(names_in(plain.run.report)),
              "\?\?\?\?-o'brien, o'brien, qzhost-7731, qzhost, corp-x.example, corp-x, d'arcy");
    EXPECT_EQ(joined(names_in(plain.json)),
              "влад-o'brien, влад, o'brien, qzhost-7731, qzhost, corp-x.example, corp-x, d'arcy");

    EXPECT_EQ(joined(names_in(redacted.run.report)), "");
    EXPECT_EQ(joined(names_in(redacted.run.console)), "");
    EXPECT_EQ(joined(names_in(redacted.json)), "");

    // The files are read where they are: the same lines, the names masked.
    const std::string r = redacted.run.report;
    EXPECT_NE(r.find("\r\nRedacted : user, computer and domain names masked\r\n\r\nMachine  : "), std::string::npos);
    EXPECT_NE(plain.run.report.find("\r\nComputer : QZHOST-7731\r\nMachine  : "), std::string::npos);
    // The installation's identifier, the same with and without redact=1.
    std::smatch plain_id, redacted_id;
    const std::regex id_line("\r\nMachine  : ([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\r\n");
    ASSERT_TRUE(std::regex_search(plain.run.report, plain_id, id_line));
    ASSERT_TRUE(std::regex_search(r, redacted_id, id_line));
    EXPECT_EQ(plain_id[1], redacted_id[1]);
    for (const char* line :
         {"%USERPROFILE%\\AppData\\Local\\App\\core.dll\t5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]",
          "%USERPROFILE%\\Documents\\App\\doc.dll", "%USERPROFILE%\\AppData\\Roaming\\App\\roam.dll",
          "C:\\named\\<user>\\<user>_tool.dll", "C:\\named\\<user>\\<computer>.dll",
          "C:\\named\\<user>\\<domain>.dll", "C:\\named\\<user>\\missing.dll"})
        EXPECT_NE(r.find(line), std::string::npos) << line;
    // The other user's folder by a number of its own, the same in every line.
    std::smatch other;
    EXPECT_TRUE(std::regex_search(r, other, std::regex(R"(C:\\users\\<user [0-9]+>\\App\\other\.dll)")));
    nlohmann::json redacted_document = nlohmann::json::parse(redacted.json, nullptr, false);
    nlohmann::json plain_document = nlohmann::json::parse(plain.json, nullptr, false);
    EXPECT_EQ(redacted_document.value("redacted", false), true);
    EXPECT_EQ(redacted.schema_faults, "");
    EXPECT_FALSE(plain_document.contains("redacted"));
    // The console tells what was kept back, after the report.
    EXPECT_NE(redacted.run.console.find("Redacted (redact=1): user name masked "), std::string::npos);
    for (const char* kind : {"user name", "computer name", "domain name"}) {
        EXPECT_NE(redacted.run.console.find(std::string(kind) + " masked "), std::string::npos) << kind;
        EXPECT_EQ(redacted.run.console.find(std::string(kind) + " masked 0 "), std::string::npos) << kind;
    }
    EXPECT_EQ(plain.run.console.find("Redacted"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Run, Redaction, ::testing::Values(Mode::hand_off, Mode::x86_alone, Mode::x64),
                         [](const auto& info) { return mode_label(info.param); });

// Two machines, each with its own user, hold the same files: their redacted
// text reports compare equal, though every path differs by the user.
TEST(RedactionCompare, TwoUsersReportsOfTheSameFilesCompareEqual) {
    put_user_files("named1", USER_NAME);
    put_user_files("named2", OTHER_USER_NAME);
    Scenario s;
    s.programs = {Program::x64};
    s.host_name = HOST_NAME;
    s.files["wzcompare.exe"] =
        read_file_bytes((fs::path(WZINFO_DIST_DIR).parent_path() / "win32" / "bin" / "wzcompare.exe").string());
    RunFolder folder(s);
    auto run_as = [&](const std::string& prefix, const std::string& user, bool redact, const std::string& saved) {
        std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary) << config(redact, user, false);
        run_as_user(folder, Mode::x64, prefix, user);
        fs::rename(folder.path() + "/wzresult.txt", folder.path() + "/" + saved);
    };
    run_as("named1", USER_NAME, true, "first.txt");
    run_as("named2", OTHER_USER_NAME, true, "second.txt");
    run_as("named2", OTHER_USER_NAME, false, "plain.txt");
    ToolRun same = folder.run_file("wzcompare.exe", {"first.txt", "second.txt"});
    EXPECT_EQ(same.exit_code, 0) << same.console;
    // Not by chance: without redact=1 the paths are the user's own.
    ToolRun differs = folder.run_file("wzcompare.exe", {"first.txt", "plain.txt"});
    EXPECT_EQ(differs.exit_code, 1) << differs.console;
    EXPECT_NE(differs.console.find("Redacted : yes -> no"), std::string::npos) << differs.console;
}

}  // namespace
