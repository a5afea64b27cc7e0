// The "Dependency info" section of the real programs: the fixture programs'
// import closures resolved for each machine, in the text and in the JSON,
// by the hand-off and by the 32-bit program alone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

using json = nlohmann::ordered_json;

// Reads a fixture's bytes from fixtures/deps of the given build, which sits beside
// WZINFO_DIST_DIR's folder.
std::string fixture(const char* build, const std::string& name) {
    return read_file_bytes((std::filesystem::path(WZINFO_DIST_DIR).parent_path() / build / "fixtures" / "deps" / name).string());
}

// A program's folder as the tests lay it out: the program with its own DLLs,
// and the other machine's dep_machine.dll, which the search must pass over on
// its way to the right one in the tools folder on WINEPATH.
void lay_out(Scenario* s, const char* folder, const char* build, const char* other_build) {
    // Paths are relative to the run folder: the program and its DLLs go into folder itself, and
    // the PATH DLLs into folder_tools.
    const std::string app = std::string(folder) + "/";
    for (const char* name : {"dep_app.exe", "dep_lib.dll", "dep_fwd.dll", "dep_cycle_a.dll", "dep_cycle_b.dll",
                             "dep_delay.dll", "dep_sxs.exe"})
        s->files[app + name] = fixture(build, name);
    // The other machine's copy lies in the program's folder, which is searched first, so the
    // search must reject it by machine and go on.
    s->files[app + "dep_machine.dll"] = fixture(other_build, "dep_machine.dll");
    const std::string tools = std::string(folder) + "_tools/";
    s->files[tools + "dep_onpath.dll"] = fixture(build, "dep_onpath.dll");
    // The right machine's dep_machine.dll, reachable only through WINEPATH.
    s->files[tools + "dep_machine.dll"] = fixture(build, "dep_machine.dll");
}

// dep_starts.exe with its import directory pointing past the file's end.
std::string with_import_directory_outside(std::string image) {
    // Reads four bytes at an offset, in the host's byte order.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, image.data() + at, 4);
        return v;
    };
    // The PE header's offset is stored at 0x3c of the DOS header.
    std::size_t pe = u32(0x3c);
    // The optional header starts 24 bytes after the PE signature. Its magic 0x20b marks PE32+,
    // whose data directories begin at offset 112, against 96 for PE32.
    bool pe32_plus = static_cast<unsigned char>(image[pe + 24]) == 0x0b && image[pe + 25] == 0x02;
    std::size_t directories = pe + 24 + (pe32_plus ? 112 : 96);
    std::uint32_t outside = 0x7fff0000;
    // Each directory is eight bytes, RVA then size, so +8 is the import directory's RVA, which is
    // set far beyond the file.
    std::memcpy(image.data() + directories + 8, &outside, 4);  // directory 1: the imports
    return image;
}

// Where the file line of `path` starts (its name is padded, or followed by
// the tab when it is longer than its field).
std::size_t file_line_at(const std::string& text, const std::string& path, std::size_t from) {
    // find returns npos, the largest size_t, when nothing is found, so min picks whichever form
    // occurs first, or npos if neither does.
    std::size_t padded = text.find(path + " ", from), tab = text.find(path + "\t", from);
    return std::min(padded, tab);
}

// The lines of the entry whose file line names `path`, up to its empty line.
std::string entry_block(const std::string& report, const std::string& path) {
    // Searching from the section heading skips earlier sections that could name the same path.
    std::size_t at = report.find("Dependency info\r\n");
    if (at == std::string::npos) return "";
    at = file_line_at(report, path, at);
    if (at == std::string::npos) return "";
    std::size_t end = report.find("\r\n\r\n", at);
    // The block ends with its last line's CRLF, not with the empty line. For gone.exe, it is just
    // the file line and the can-start line.
    return report.substr(at, end == std::string::npos ? std::string::npos : end - at + 2);
}

// The found line that follows the file line of a module.
std::string found_line_of(const std::string& block, const std::string& path) {
    std::size_t at = file_line_at(block, path, 0);
    if (at == std::string::npos) return "no line for " + path;
    // The first found line after the file line; 17 is the length of that label.
    at = block.find("    found      : ", at);
    std::size_t end = block.find("\r\n", at);
    // An absent found line gives an empty string.
    return at == std::string::npos ? "" : block.substr(at + 17, end - at - 17);
}

// Returns the first module of the entry with this name, or null if there is none.
const json* module_json(const json& entry, const std::string& name) {
    for (const json& m : entry["modules"])
        if (m["name"] == name) return &m;
    return nullptr;
}

// Matches a missing entry of the given kind by what it shows: the function name, else the ordinal
// as decimal text, else the DLL name.
const json* missing_json(const json& entry, const std::string& kind, const std::string& what) {
    for (const json& m : entry["missing"]) {
        if (m["kind"] != kind) continue;
        std::string shown = m["function"].is_string()  ? m["function"].get<std::string>()
                            : m["ordinal"].is_number() ? std::to_string(m["ordinal"].get<int>())
                                                       : m["dll"].get<std::string>();
        if (shown == what) return &m;
    }
    return nullptr;
}

// The parameter is false for the hand-off and true for the 32-bit program alone.
class DependencyInfo : public ::testing::TestWithParam<bool> {};

TEST_P(DependencyInfo, ResolvesEachProgramForItsMachine) {
    bool alone_x86 = GetParam();
    // Six entries, in order: app32's dep_app.exe, app64's through %WZ_DEPS%, dep_sxs.exe, a
    // damaged program, a missing file and a text file. Their JSON indices follow this order.
    Scenario s = with_config(
        "[general]\r\njson=1\r\nhashes=1\r\n[dependencies]\r\n{dir}\\app32\\dep_app.exe\r\n%WZ_DEPS%\\app64\\dep_app.exe\r\n"
        "{dir}\\app32\\dep_sxs.exe\r\n{dir}\\bad.exe\r\n{dir}\\gone.exe\r\n{dir}\\readme.txt\r\n");
    if (alone_x86) s = alone(Program::x86, s);
    lay_out(&s, "app32", "win32", "win64");
    lay_out(&s, "app64", "win64", "win32");
    s.files["bad.exe"] = with_import_directory_outside(fixture("win32", "dep_starts.exe"));
    s.files["readme.txt"] = "not a program";
    RunFolder folder(s);
    const std::string dir = folder.windows_path();
    std::string json_path = folder.path() + "/wzresult.json";
    // WINEPATH holds both tools folders, so each machine's dep_machine.dll is reachable. WZ_DEPS
    // is the run folder and expands the second entry.
    ToolRun run = folder.run(Program::x86, {"WINEPATH=" + dir + "\\app32_tools;" + dir + "\\app64_tools", "WZ_DEPS=" + dir});
    ASSERT_TRUE(run.report_exists) << run.wine_log;
    const std::string& report = run.report;
    // The section closes the report.
    std::size_t heading = report.find("\r\nDependency info\r\n\r\n");
    // The heading is searched with the CRLF before it, so a heading text in the middle of another
    // line does not count.
    ASSERT_NE(heading, std::string::npos) << report;

    std::string app32 = entry_block(report, dir + "\\app32\\dep_app.exe");
    ASSERT_FALSE(app32.empty()) << report;
    const char* const app32_lines[] = {
        "    machine    : x86\r\n",
        "    missing    : CoreInitEx in dep_lib.dll, imported by dep_app.exe\r\n",
        "    missing    : ordinal 7 in dep_lib.dll, imported by dep_app.exe\r\n",
        "    missing    : NotThere in dep_fwd.dll, imported by dep_app.exe through dep_lib.dll!ForwardedMissing\r\n",
        "    missing    : dep_absent.dll, imported by dep_app.exe; searched ",
        "    missing    : dep_delay_absent.dll (delay), imported by dep_app.exe; searched ",
        "    can start  : no: dep_absent.dll, which dep_app.exe imports, is in none of the folders searched.\r\n",
    };
    // Each line is checked as a substring; the lines ending in "searched " leave the folder list
    // unchecked.
    for (const char* line : app32_lines) EXPECT_NE(app32.find(line), std::string::npos) << line << "\n" << app32;
    EXPECT_EQ(found_line_of(app32, dir + "\\app32\\dep_lib.dll"), "application folder");
    EXPECT_EQ(found_line_of(app32, dir + "\\app32\\dep_delay.dll"), "application folder, delay");
    EXPECT_EQ(found_line_of(app32, dir + "\\app32_tools\\dep_onpath.dll"), "PATH");
    EXPECT_EQ(found_line_of(app32, dir + "\\app32_tools\\dep_machine.dll"), "PATH");
    EXPECT_NE(app32.find("    passed over: " + dir + "\\app32\\dep_machine.dll (x64)\r\n"), std::string::npos) << app32;
    EXPECT_NE(app32.find(", for api-ms-win-core-synch-l1-2-0.dll\r\n"), std::string::npos) << app32;
    // The cycle ends: each of its DLLs once.
    for (const char* dll : {"\\dep_cycle_a.dll", "\\dep_cycle_b.dll"}) {
        // Each cycle DLL must appear exactly once in the block, so the walk stopped at the first
        // repeat.
        std::size_t first = app32.find(dll);
        ASSERT_NE(first, std::string::npos) << dll;
        EXPECT_EQ(app32.find(dll, first + 1), std::string::npos) << dll << "\n" << app32;
    }

    // A 64-bit program's system DLLs come from the real System32, also for
    // the 32-bit program alone, and their lines carry their versions.
    std::string app64 = entry_block(report, dir + "\\app64\\dep_app.exe");
    ASSERT_FALSE(app64.empty()) << report;
    EXPECT_NE(app64.find("    machine    : x64\r\n"), std::string::npos) << app64;
    EXPECT_NE(app64.find("    passed over: " + dir + "\\app64\\dep_machine.dll (x86)\r\n"), std::string::npos) << app64;
    // Checks lower-case system32, and rules out SysWOW64 in either spelling.
    std::size_t system = app64.find("C:\\windows\\system32\\");
    ASSERT_NE(system, std::string::npos) << app64;
    EXPECT_EQ(app64.find("SysWOW64"), std::string::npos) << app64;
    EXPECT_EQ(app64.find("syswow64"), std::string::npos) << app64;
    // Only the first system32 line is checked for "Not found".
    std::size_t system_line_end = app64.find("\r\n", system);
    EXPECT_EQ(app64.substr(system, system_line_end - system).find("Not found"), std::string::npos) << app64;

    std::string sxs = entry_block(report, dir + "\\app32\\dep_sxs.exe");
    // The common controls of the program's own machine, from the store.
    EXPECT_NE(sxs.find("\\x86_microsoft.windows.common-controls_"), std::string::npos) << sxs;
    EXPECT_NE(sxs.find("    found      : side-by-side\r\n"), std::string::npos) << sxs;
    EXPECT_NE(sxs.find("    can start  : yes\r\n"), std::string::npos) << sxs;
    // bad.exe is dep_starts.exe with its import directory pointed outside the file.
    std::string bad = entry_block(report, dir + "\\bad.exe");
    EXPECT_NE(bad.find("    damaged    : the import table of bad.exe: directory outside the file\r\n"), std::string::npos)
        << bad;
    EXPECT_NE(bad.find("    can start  : no: the import table of bad.exe is damaged (directory outside the file).\r\n"),
              std::string::npos) << bad;
    // The block must be exactly the file line and the can-start line.
    EXPECT_EQ(entry_block(report, dir + "\\gone.exe"),
              entry_line(dir + "\\gone.exe", "Not found") + "    can start  : no: the file was not found.\r\n");
    // With hashes=1, even a text file gets its hash line, placed before its can-start line.
    EXPECT_EQ(entry_block(report, dir + "\\readme.txt"),
              entry_line(dir + "\\readme.txt", "Not a module") + "    sha256    : " +
                  sha256sum_of(folder.path() + "/readme.txt") + "\r\n    can start  : no: the file is not a module.\r\n");
    // hashes=1 reaches every module's line.
    std::size_t lib = file_line_at(app32, dir + "\\app32\\dep_lib.dll", 0);
    ASSERT_NE(lib, std::string::npos);
    // The hash line must directly follow dep_lib.dll's file line: 16 characters of label, 64 hex
    // digits and CRLF.
    std::size_t next = app32.find("\r\n", lib) + 2;
    EXPECT_EQ(app32.substr(next, 16 + 64 + 2),
              "    sha256    : " + sha256sum_of(folder.path() + "/app32/dep_lib.dll") + "\r\n");

    // The same facts in wzresult.json, which the schema accepts.
    EXPECT_EQ(schema_faults({json_path}), "");
    // Parsing without exceptions yields a discarded value on bad input, which the contains check
    // then rejects.
    json doc = json::parse(read_file_bytes(json_path), nullptr, false);
    ASSERT_TRUE(doc.contains("dependencies")) << doc.dump();
    const json& list = doc["dependencies"];
    ASSERT_EQ(list.size(), 6u);
    // The JSON keeps the entry as written, with the variable unexpanded.
    EXPECT_EQ(list[1]["entry"], "%WZ_DEPS%\\app64\\dep_app.exe");
    const json& entry = list[0];
    EXPECT_EQ(entry["machine"], "x86");
    EXPECT_FALSE(entry["can_start"].get<bool>());
    EXPECT_EQ(entry["why_not"], "dep_absent.dll, which dep_app.exe imports, is in none of the folders searched.");
    ASSERT_NE(missing_json(entry, "function", "CoreInitEx"), nullptr);
    ASSERT_NE(missing_json(entry, "ordinal", "7"), nullptr);
    const json* absent = missing_json(entry, "dll", "dep_absent.dll");
    ASSERT_NE(absent, nullptr);
    EXPECT_FALSE((*absent)["delay"].get<bool>());
    // The program's own folder is the first folder searched.
    EXPECT_EQ((*absent)["searched"][0], dir + "\\app32");
    const json* delay_absent = missing_json(entry, "dll", "dep_delay_absent.dll");
    ASSERT_NE(delay_absent, nullptr);
    EXPECT_TRUE((*delay_absent)["delay"].get<bool>());
    const json* machine = module_json(entry, "dep_machine.dll");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ((*machine)["found_by"], "PATH");
    EXPECT_EQ((*machine)["passed_over"][0]["machine"], "x64");
    EXPECT_EQ((*machine)["file"]["path"], dir + "\\app32_tools\\dep_machine.dll");
    // list[2] is dep_sxs.exe and list[4] is gone.exe.
    EXPECT_EQ(list[2]["can_start"], true);
    EXPECT_EQ(list[4]["file"]["found"], false);
}

// A run refused for its folder shows neither the section nor its member.
TEST(DependencyInfoRefused, NoSectionFromAnInvalidPath) {
    // [exfolders] names the run folder itself, so the run is refused with "invalid path".
    Scenario s = with_config("[general]\r\njson=1\r\npause=0\r\n[dependencies]\r\n{dir}\\wzinfo.exe\r\n[exfolders]\r\n{dir}\r\n");
    RunFolder folder(s);
    ToolRun run = folder.run(Program::x86);
    EXPECT_NE(run.report.find("invalid path"), std::string::npos) << run.report;
    EXPECT_EQ(run.report.find("Dependency info"), std::string::npos) << run.report;
    json doc = json::parse(read_file_bytes(folder.path() + "/wzresult.json"), nullptr, false);
    // The JSON is still written and parses as an object, only without the member.
    EXPECT_TRUE(doc.is_object());
    EXPECT_FALSE(doc.contains("dependencies"));
}

// The name function gives the instances readable names instead of indices.
INSTANTIATE_TEST_SUITE_P(Programs, DependencyInfo, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("wzinfo_alone") : std::string("hand_off");
                         });

}  // namespace
