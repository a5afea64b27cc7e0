// wzresult.json of the real programs (json=1): valid against the schema,
// and the text report printed again from it, by this test's own printer,
// is the text report the run wrote, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

using nlohmann::json;

const std::string CRLF = "\r\n";

std::string text_or_unknown(const json& value) { return value.is_null() ? "unknown" : value.get<std::string>(); }

std::string hex(std::uint32_t value, bool upper) {
    char text[16];
    std::snprintf(text, sizeof text, upper ? "%08X" : "%08x", static_cast<unsigned>(value));
    return text;
}

std::string file_line(const json& f) {
    std::string rest = "Not found";
    if (f["found"] && !f["module"]) rest = "Not a module";
    if (f["module"]) {
        rest = text_or_unknown(f["file_version"]) + " : " + text_or_unknown(f["file_version_string"]) + " : " +
               text_or_unknown(f["module_info_version"]) + " [" + f["build"].get<std::string>() + "]";
        if (f["special_build"]) rest += " (" + text_or_unknown(f["special_build_text"]) + ")";
    }
    return entry_line(f["path"], rest);
}

std::string system_lines(const json& s) {
    const json& p = s["processor"];
    unsigned revision = p["revision"];
    std::string os = "OS       : " + s["platform_name"].get<std::string>() + " " + std::to_string(s["major"].get<int>()) +
                     "." + std::to_string(s["minor"].get<int>()) + "." + std::to_string(s["build"].get<int>());
    if (s["service_pack"] != 0) os += " Service Pack " + std::to_string(s["service_pack"].get<int>());
    return "Windows info" + CRLF + CRLF + os + CRLF + "Processor: (" + std::to_string(p["count"].get<int>()) + ") " +
           p["architecture_name"].get<std::string>() + " " + std::to_string(p["level"].get<int>()) + "." +
           std::to_string(revision >> 8) + "." + std::to_string(revision & 0xFF) + " ~" +
           std::to_string(p["clock_mhz"].get<int>()) + " MHz" + CRLF + "Memory   : " +
           std::to_string(s["memory_mb"].get<int>()) + " MB" + CRLF + CRLF;
}

// Four bytes of a register as text, as the processor lays them out.
std::string bytes_of(std::uint32_t word) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += static_cast<char>((word >> (8 * i)) & 0xFF);
    return text;
}

std::string cpuid_lines(const json& records) {
    std::string text = "CPUID info" + CRLF + CRLF, name;
    for (const json& r : records) {
        std::uint32_t leaf = r["leaf"], eax = r["eax"], ebx = r["ebx"], ecx = r["ecx"], edx = r["edx"];
        std::string registers = bytes_of(eax) + bytes_of(ebx) + bytes_of(ecx) + bytes_of(edx);
        if (leaf == 0 || leaf == 0x80000000u || leaf == 0x80860000u) {
            std::string vendor = bytes_of(ebx) + bytes_of(edx) + bytes_of(ecx);
            text += hex(leaf, true) + " : " + hex(eax, true) + " [" + vendor.c_str() + "]" + CRLF;
        } else if ((leaf >= 0x80000002u && leaf <= 0x80000004u) || (leaf >= 0x80860003u && leaf <= 0x80860006u)) {
            if (leaf == 0x80000002u || leaf == 0x80860003u) name.clear();
            name += registers;
            if (leaf == 0x80000004u || leaf == 0x80860006u) text += name.c_str() + CRLF;
        } else {
            text += hex(leaf, true) + " : " + hex(eax, false) + " " + hex(ebx, false) + " " + hex(ecx, false) + " " +
                    hex(edx, false) + CRLF;
        }
    }
    return records.empty() ? text : text + CRLF;
}

std::string device_lines(const json& d, int indent) {
    if (d["hardware_id"].is_null()) return "";
    std::string margin(static_cast<std::size_t>(4 + indent), ' ');
    std::string id = d["hardware_id"];
    for (char& c : id)
        if (c == '&' || c == '\\') c = ' ';
    std::string text = margin + id + CRLF;
    if (!d["description"].is_null()) text += margin + d["description"].get<std::string>() + CRLF + CRLF;
    return text;
}

// A matched device's details; its instance ID is a member of the device.
std::string details_lines(const json& details, const json& instance_id) {
    const json& state = details["state"];
    std::string text = "    state   : ";
    if (state.is_null()) {
        text += "unknown";
    } else {
        text += state["started"] ? "started" : "not started";
        if (!state["problem"].is_null()) text += ", problem " + std::to_string(state["problem"].get<int>());
        if (!state["problem_name"].is_null()) text += " (" + state["problem_name"].get<std::string>() + ")";
    }
    text += CRLF;
    text += "    instance: " + (instance_id.is_null() ? std::string("unknown") : instance_id.get<std::string>()) + CRLF;
    if (!details["service"].is_null()) text += "    service : " + details["service"].get<std::string>() + CRLF;
    if (!details["file"].is_null()) text += "    file    : " + file_line(details["file"]);
    auto value = [](const json& v) { return v.is_null() ? std::string("unknown") : v.get<std::string>(); };
    if (details.contains("package")) {
        const json& p = details["package"];
        text += "    inf     : " + value(p["inf"]) + CRLF + "    provider: " + value(p["provider"]) + CRLF +
                "    date    : " + value(p["date"]) + CRLF + "    version : " + value(p["version"]) + CRLF +
                "    match id: " + value(p["matching_id"]) + CRLF + "    class   : " + value(p["class"]) + CRLF;
    }
    if (details.contains("service_state")) {
        const json& s = details["service_state"];
        text += "    start   : " + value(s["start"]) + CRLF + "    status  : " + value(s["status"]) + CRLF;
    }
    return text + CRLF;
}

std::string device_entry(const json& entry) {
    std::string text;
    int number = 1;
    for (const json& m : entry["matches"]) {
        text += "device no." + std::to_string(number++) + ":" + CRLF + CRLF + device_lines(m, 0);
        if (!m["details"].is_null()) text += details_lines(m["details"], m["instance_id"]);
        if (!m["parents"].is_null()) {
            text += "parents:" + CRLF + CRLF;
            int level = 1;
            for (const json& p : m["parents"]) text += device_lines(p, 4 * level++);
        }
        for (const json& n : m["neighbourhoods"]) {
            text += "neighbourhood lev." + std::to_string(n["level"].get<int>()) + ":" + CRLF + CRLF;
            for (const json& d : n["devices"]) text += device_lines(d, 0);
            if (n["devices"].empty()) text += "    -- nobody --" + CRLF + CRLF;
        }
        text += CRLF + CRLF;
    }
    return text;
}

// The text report as the document tells it. The file headings follow the
// parts; a configuration with [folders] has its heading even without hits,
// which the caller says.
std::string report_from_json(const json& doc, bool has_folders) {
    std::string created = doc["created"];
    std::string text = "VO Deze v" + doc["tool"]["version"].get<std::string>() + CRLF + CRLF;
    if (doc["wow64"]) text += "Running in Wow64" + CRLF + CRLF;
    text += "Created  : " + created.substr(0, 10) + " " + created.substr(11, 5) + CRLF + CRLF;
    if (!doc["system"].is_null()) text += system_lines(doc["system"]) + cpuid_lines(doc["cpuid"]);
    std::string files, folders;
    for (const json& f : doc["files"]) (f["part"] == "files" ? files : folders) += file_line(f);
    if (!files.empty()) text += "File info" + CRLF + CRLF + files;
    if (doc["refused"]) return text + "VO Deze is executed from invalid path" + CRLF + CRLF;
    if (has_folders) text += (files.empty() ? "" : CRLF) + "Folder info" + CRLF + CRLF + folders;
    if (!files.empty() || has_folders) text += CRLF;
    if (!doc["devices"].empty()) text += "Device info" + CRLF + CRLF;
    for (const json& entry : doc["devices"]) text += device_entry(entry);
    return text;
}

struct JsonRun {
    ToolRun run;
    std::string json_text;
    json document;
    std::string schema_faults;
};

// Runs the program and reads wzresult.json (when there is one) and its
// schema check.
JsonRun run_with_json(const RunFolder& folder, Program program, const std::vector<std::string>& env = {}) {
    JsonRun r;
    std::string path = folder.path() + "/wzresult.json";
    std::filesystem::remove(path);
    r.run = folder.run(program, env);
    if (!std::filesystem::is_regular_file(path)) return r;
    r.json_text = read_file_bytes(path);
    r.document = json::parse(r.json_text, nullptr, false);
    r.schema_faults = schema_faults({path});
    return r;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

std::filesystem::path builds() { return std::filesystem::path(WZINFO_DIST_DIR).parent_path(); }

class JsonReport : public ::testing::TestWithParam<Program> {};

// Everything at once: system, CPUID, files of both parts (modules, special
// builds, a module-info record, a file that is no module, one not found),
// and devices on a tree of the cfgmgr32 fixture's with parents,
// neighbourhoods and details. Then the same folder without json=1: the same
// report and console, and no wzresult.json.
TEST_P(JsonReport, AgreesWithTheTextReport) {
    Program program = GetParam();
    const std::string settings = "testprocessor=1\r\ndevicedetails=1\r\n";
    const std::string rest =
        "[files]\r\n{dir}\\x86\\fx_version_xp.dll\r\n{dir}\\x64\\fx_record_and_version.dll\r\n"
        "{dir}\\x64\\fx_kind_debug_flag.dll\r\nwzinfo.ini\r\nmissing.dll\r\n"
        "[folders]\r\n{dir}\\x64=fx_special*.dll\r\n"
        "[devices]\r\nroot\\winebus,P,N0\r\nHID\\VID_845E&PID_0001,N-1,N1\r\nNO\\SUCH\\DEVICE,P\r\n";
    Scenario s = alone(program, with_config("[general]\r\njson=1\r\n" + settings + rest));
    s.fixtures = true;
    RunFolder folder(s);
    std::filesystem::copy_file(builds() / (program == Program::x86 ? "win32" : "win64") / "fixtures/devtree/cfgmgr32.dll",
                               folder.path() + "/cfgmgr32.dll");
    // Wine's devices in a small tree; the bus with a problem.
    const std::vector<std::string> env = {
        "WINEDLLOVERRIDES=cfgmgr32=n,b",
        "WZINFO_DEVICE_TREE=PCI\\VEN_0000>#1;ROOT\\WINE\\WINEBUS>PCI\\VEN_0000;ROOT\\WINE\\WINEUSB>PCI\\VEN_0000;"
        "WINEBUS\\VID_845E&PID_0001>ROOT\\WINE\\WINEBUS;WINEBUS\\VID_845E&PID_0002>ROOT\\WINE\\WINEBUS;HID\\VID_845E&PID_0001>WINEBUS\\VID_845E&PID_0001;"
        "state:ROOT\\WINE\\WINEBUS=0x400,28"};
    JsonRun with = run_with_json(folder, program, env);
    EXPECT_EQ(with.run.exit_code, 0);
    ASSERT_FALSE(with.json_text.empty()) << "no wzresult.json";
    ASSERT_FALSE(with.document.is_discarded()) << with.json_text;
    EXPECT_EQ(with.schema_faults, "");
    EXPECT_EQ(with.document["tool"]["program"], program == Program::x86 ? "wzinfo" : "wzinfo_x64");
    EXPECT_EQ(report_from_json(with.document, true), with.run.report) << with.json_text;
    // The facts that make the comparison worth its while are there.
    EXPECT_EQ(with.document["files"].size(), 8u) << with.json_text;
    EXPECT_EQ(with.document["devices"][0]["matches"][0]["details"]["state"]["problem"], 28);
    EXPECT_EQ(with.document["devices"][0]["matches"][0]["hardware_id"], "root\\winebus");  // no blanks
    EXPECT_FALSE(with.document["devices"][1]["matches"][0]["neighbourhoods"][1]["devices"].empty());

    std::string config = "[general]\r\n" + settings + rest;
    replace_all(config, "{dir}", folder.windows_path());
    std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary) << config;
    JsonRun without = run_with_json(folder, program, env);
    EXPECT_TRUE(without.json_text.empty()) << "wzresult.json without json=1";
    // Between two runs the clock differs, the measured processor clock, and
    // the per-core bits of the CPUID dump (the core that ran it).
    auto steady = [](std::string text) {
        static const std::regex clock("~[0-9]+ MHz");
        text = std::regex_replace(mask_time(text), clock, "~<clock> MHz");
        std::size_t dump = text.find("CPUID info"), end = text.find("File info");
        if (dump != std::string::npos && end != std::string::npos) text.erase(dump, end - dump);
        return text;
    };
    EXPECT_EQ(steady(without.run.report), steady(with.run.report));
    EXPECT_EQ(steady(without.run.console), steady(with.run.console));
}

// Names from the wide forms, written in UTF-8: exact where the text report
// has the code page's bytes.
TEST_P(JsonReport, ExactNamesInAJapanesePrefix) {
    Program program = GetParam();
    const std::string folder_ansi = "\x83\x65\x83\x58\x83\x67";  // テスト in code page 932
    RunFolder folder(alone(program, Scenario{}));
    std::ofstream(folder.path() + "/wzinfo.ini", std::ios::binary)
        << "[general]\r\njson=1\r\n[files]\r\n" + folder.windows_path() + "\\" + folder_ansi +
               "\\fx_version_xp.dll\r\n[folders]\r\n" + folder.windows_path() + "=*.dll\r\n";
    std::filesystem::create_directory(folder.path() + "/テスト");
    std::filesystem::copy_file(builds() / "win32/fixtures/fx_version_xp.dll", folder.path() + "/テスト/fx_version_xp.dll");
    JsonRun r = run_with_json(folder, program, prefix_env("ja"));
    ASSERT_FALSE(r.json_text.empty()) << "no wzresult.json";
    EXPECT_EQ(r.schema_faults, "");
    const std::string path = folder.windows_path() + "\\テスト\\fx_version_xp.dll";
    ASSERT_EQ(r.document["files"].size(), 2u) << r.json_text;
    EXPECT_EQ(r.document["files"][0]["path"], path);
    EXPECT_EQ(r.document["files"][1]["path"], path);
    EXPECT_EQ(r.document["files"][1]["part"], "folders");
    // The same report but for the name's encoding (the path is longer than
    // its column, so no padding differs).
    std::string text = r.run.report;
    replace_all(text, folder_ansi, "テスト");
    EXPECT_EQ(report_from_json(r.document, true), text);
}

INSTANTIATE_TEST_SUITE_P(Run, JsonReport, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

// wzresult.json that cannot be made, or not written whole: the console says
// so after the report, exit code 3, and the text report is whole. A refused
// run tells it in the JSON; with pause=0 no prompt follows.
TEST(JsonReportFile, FailuresAreToldAndTheTextStands) {
    const std::string config = "[general]\r\njson=1\r\n[files]\r\nmissing.dll\r\n";
    {
        Scenario s = alone(Program::x64, with_config(config));
        s.files["wzresult.json/"] = "";
        RunFolder folder(s);
        ToolRun run = folder.run(Program::x64);
        EXPECT_EQ(run.exit_code, 3);
        const std::string told = "wzresult.json cannot be written: ";
        std::size_t at = run.console.find(told);
        ASSERT_NE(at, std::string::npos) << run.console;
        EXPECT_EQ(run.console.substr(0, at), run.report);
        std::string sentence = run.console.substr(at + told.size());
        EXPECT_EQ(sentence.find(".\r\n"), sentence.size() - 3 - std::string(PAUSE_TEXT).size()) << sentence;
        EXPECT_NE(run.report.find(entry_line("missing.dll", "Not found")), std::string::npos) << run.report;
    }
    {
        RunFolder folder(alone(Program::x64, with_config(config)));
        std::filesystem::create_symlink("/dev/full", folder.path() + "/wzresult.json");
        ToolRun run = folder.run(Program::x64);
        EXPECT_EQ(run.exit_code, 3);
        EXPECT_EQ(run.console, run.report + "wzresult.json is incomplete: No space left on device.\r\n" + PAUSE_TEXT);
    }
    {
        // (Without [files]: a refused run's "File info" heading stands
        // over no line, and the document has no line to tell it by.)
        RunFolder folder(alone(Program::x64, with_config("[general]\r\njson=1\r\npause=0\r\n[devices]\r\nroot\r\n"
                                                         "[exfolders]\r\n{dir}\r\n")));
        JsonRun r = run_with_json(folder, Program::x64);
        EXPECT_EQ(r.run.exit_code, 0);
        EXPECT_EQ(r.run.console, r.run.report);  // no prompt
        EXPECT_EQ(r.schema_faults, "");
        EXPECT_EQ(r.document["refused"], true);
        EXPECT_EQ(r.document["files"], json::array());
        EXPECT_EQ(r.document["devices"], json::array());
        EXPECT_EQ(report_from_json(r.document, false), r.run.report);
    }
}

}  // namespace
