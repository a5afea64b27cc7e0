// The device report on real tree shapes through the real programs: a
// cfgmgr32.dll fixture beside the program answers parents, children and
// siblings from a tree table laid over the devices that Wine lists. Every
// expected report below is read off the table, not off the tool.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "wine_run.h"

namespace {

// Wine's devices in a fresh prefix: the start of the instance ID (how the
// table names them), and the two lines the report prints for them.
struct Device {
    const char* id;
    const char* first_hardware_id;  // as printed: "&" and "\" made blanks
    const char* description;
};

const std::map<std::string, Device> DEVICES = {
    {"MON", {"DISPLAY\\DEFAULT_MONITOR", "MONITOR Default_Monitor", "Generic Non-PnP Monitor"}},
    {"HID1", {"HID\\VID_845E&PID_0001", "HID VID_845E PID_0001 0 0000 0 0", "Wine HID device"}},
    {"HID2", {"HID\\VID_845E&PID_0002", "HID VID_845E PID_0002 0 0000 0 0", "Wine HID device"}},
    {"PCI", {"PCI\\VEN_0000", "PCI VEN_0000 DEV_0000 SUBSYS_00000000 REV_00", "Wine Adapter"}},
    {"BUS", {"ROOT\\WINE\\WINEBUS", "root winebus", "Wine HID bus driver"}},
    {"USB", {"ROOT\\WINE\\WINEUSB", "root wineusb", "Wine USB bus driver"}},
    {"WB1", {"WINEBUS\\VID_845E&PID_0001", "WINEBUS VID_845E PID_0001", "Wine HID compatible device"}},
    {"WB2", {"WINEBUS\\VID_845E&PID_0002", "WINEBUS VID_845E PID_0002", "Wine HID compatible device"}},
};

// The table in the fixture's words: short names become instance IDs.
std::string table(std::string text) {
    for (const auto& [name, device] : DEVICES) {
        for (std::size_t at = 0; (at = text.find("<" + name + ">", at)) != std::string::npos;)
            text.replace(at, name.size() + 2, device.id);
    }
    return text;
}

// A machine's shape: a root outside the set (#1); a PCI bus with three
// children (monitor, HID bus, USB bus); the HID bus with two children, each
// with an only child. HID1 -> WB1 -> BUS -> PCI is a chain of three levels
// below the bus; BUS has siblings on both sides.
const std::string MACHINE = table(
    "<PCI>>#1;<MON>><PCI>;<BUS>><PCI>;<USB>><PCI>;<WB1>><BUS>;<WB2>><BUS>;<HID1>><WB1>;<HID2>><WB2>");

// A parent cycle BUS -> WB1 -> WB2 -> BUS, and a sibling cycle under PCI.
const std::string CYCLES = table(
    "<BUS>><WB1>;<WB1>><WB2>;<WB2>><BUS>;<MON>><PCI>;<USB>><PCI>;<MON>~<USB>;<USB>~<MON>");

// The machine with relations that fail midway.
const std::string FAILING = MACHINE + table(";!parent:<WB1>;!sibling:<MON>;!child:<BUS>");

std::string lines(const char* name, int indent = 0) {
    const Device& d = DEVICES.at(name);
    std::string blanks(4 + indent, ' ');
    return blanks + d.first_hardware_id + "\r\n" + blanks + d.description + "\r\n\r\n";
}

std::string device(int number, const char* name) {
    return "device no." + std::to_string(number) + ":\r\n\r\n" + lines(name);
}

const std::string PARENTS = "parents:\r\n\r\n";
const std::string NOBODY = "    -- nobody --\r\n\r\n";
const std::string END = "\r\n\r\n";
std::string level(int n) { return "neighbourhood lev." + std::to_string(n) + ":\r\n\r\n"; }

class DeviceTree : public ::testing::TestWithParam<Program> {};

// One program run alone, with the fixture answering from tree: the report,
// and the JSON report when the configuration asks for it.
struct FixtureRun {
    std::string report, json;
};

FixtureRun fixture_run(Program program, const std::string& tree, const std::string& config,
                       const std::vector<std::string>& env = {}) {
    RunFolder folder(alone(program, with_config(config)));
    std::filesystem::path builds = std::filesystem::path(WZINFO_DIST_DIR).parent_path();
    std::filesystem::copy_file(builds / (program == Program::x86 ? "win32" : "win64") / "fixtures/devtree/cfgmgr32.dll",
                               folder.path() + "/cfgmgr32.dll");
    std::vector<std::string> run_env = env;
    run_env.insert(run_env.end(), {"WINEDLLOVERRIDES=cfgmgr32=n,b", "WZINFO_DEVICE_TREE=" + tree});
    ToolRun run = folder.run(program, run_env);
    EXPECT_EQ(run.exit_code, 0);
    return {run.report, read_file_bytes(folder.path() + "/wzresult.json")};
}

std::string fixture_report(Program program, const std::string& tree, const std::string& config,
                           const std::vector<std::string>& env = {}) {
    return fixture_run(program, tree, config, env).report;
}

std::string device_section(Program program, const std::string& tree, const std::string& devices,
                           const std::string& general = "") {
    std::string report = fixture_report(program, tree, general + "[devices]\r\n" + devices);
    std::size_t at = report.find("Device info\r\n\r\n");
    if (at == std::string::npos) return "<no device section> " + report;
    return report.substr(at + 15);
}

TEST_P(DeviceTree, ParentChainsAndNeighbourhoodsOfAMachine) {
    std::string section = device_section(GetParam(), MACHINE,
                                          "HID\\VID_845E&PID_0001,P,N0\r\n"
                                          "root\\winebus,N0,N-1,N1,N2\r\n"
                                          "root\\wineusb,N,P\r\n"
                                          "WINEBUS\\VID_845E,P,N-1\r\n"
                                          "PCI\\VEN_0000,P,N-1\r\n");
    EXPECT_EQ(section,
              // The whole chain to the root, which is not in the set; an only child.
              device(1, "HID1") + PARENTS + lines("WB1", 4) + lines("BUS", 8) + lines("PCI", 12) + level(0) + NOBODY + END +
              // Siblings on both sides; children; levels deeper than the ancestry.
              device(1, "BUS") + level(0) + lines("MON") + lines("USB") + level(-1) + lines("WB1") + lines("WB2") +
              level(1) + NOBODY + level(2) + NOBODY + END +
              // N,P: the chain comes first, then level 0.
              device(1, "USB") + PARENTS + lines("PCI", 4) + level(0) + lines("MON") + lines("BUS") + END +
              // Two matches of one pattern, each with its own chain and only child.
              device(1, "WB1") + PARENTS + lines("BUS", 4) + lines("PCI", 8) + level(-1) + lines("HID1") + END +
              device(2, "WB2") + PARENTS + lines("BUS", 4) + lines("PCI", 8) + level(-1) + lines("HID2") + END +
              // A parent outside the set ends the chain at once.
              device(1, "PCI") + PARENTS + level(-1) + lines("MON") + lines("BUS") + lines("USB") + END);
}

TEST_P(DeviceTree, CyclesEndTheWalks) {
    std::string section = device_section(GetParam(), CYCLES,
                                         "root\\winebus,P,N0,N-1,N4\r\n"
                                         "PCI\\VEN_0000,N-1\r\n"
                                         "root\\wineusb,P\r\n");
    EXPECT_EQ(section,
              // The chain stops where it meets the device again; the climb of
              // level 4 goes round and lands where the branch is the only child.
              device(1, "BUS") + PARENTS + lines("WB1", 4) + lines("WB2", 8) + level(0) + NOBODY + level(-1) +
              lines("WB2") + level(4) + NOBODY + END +
              // The sibling cycle lists each child once.
              device(1, "PCI") + level(-1) + lines("MON") + lines("USB") + END +
              device(1, "USB") + PARENTS + lines("PCI", 4) + END);
}

TEST_P(DeviceTree, ARelationThatFailsEndsItsWalkAndTheReportGoesOn) {
    std::string section = device_section(GetParam(), FAILING,
                                         "HID\\VID_845E&PID_0001,P\r\n"
                                         "root\\winebus,N0,N-1\r\n"
                                         "root\\wineusb,P\r\n");
    EXPECT_EQ(section, device(1, "HID1") + PARENTS + lines("WB1", 4) + END +
                           device(1, "BUS") + level(0) + lines("MON") + level(-1) + NOBODY + END +
                           device(1, "USB") + PARENTS + lines("PCI", 4) + END);
}

// With devicedetails=1 each matched device shows the state the configuration
// manager gives (the fixture answers any), its instance ID, its driver
// service and that driver's ordinary file line; parents and neighbours get
// none.
TEST_P(DeviceTree, DetailsOfMatchedDevices) {
    const std::string states = table(";state:<BUS>=0x40a,43;state:<PCI>=0x400,28;state:<WB1>=0x400,22;state:<USB>=0x8,0");
    std::string section = device_section(GetParam(), MACHINE + states,
                                         "root\\winebus,P\r\nPCI\\VEN_0000\r\nWINEBUS\\VID_845E&PID_0001\r\n"
                                         "root\\wineusb\r\nHID\\VID_845E&PID_0001\r\n",
                                         "[general]\r\ndevicedetails=1\r\n");
    // The driver's line is the file report's own line for that file, as the
    // 64-bit program sees it: the 32-bit one looks past WoW64's redirection.
    ToolRun files = run_tool(Program::x64, alone(Program::x64, with_config("[files]\r\nC:\\windows\\system32\\drivers\\winebus.sys\r\n")));
    std::size_t at = files.report.find("C:\\windows\\system32\\drivers\\winebus.sys");
    ASSERT_NE(at, std::string::npos) << files.report;
    std::string winebus_line = files.report.substr(at, files.report.find("\r\n", at) + 2 - at);
    EXPECT_NE(section.find(lines("BUS") + "    state   : started, problem 43 (stopped after reporting problems)\r\n"
                           "    instance: ROOT\\WINE\\WINEBUS\r\n    service : winebus\r\n    file    : " + winebus_line + "    inf     : winebus.inf\r\n"),
              std::string::npos)
        << section;
    // The driver package lines between (another test writes values there)
    // come from the registry; the service lines from the service manager.
    EXPECT_NE(section.find("    class   : System\r\n    start   : on demand\r\n    status  : running\r\n\r\n" + PARENTS +
                           lines("PCI", 4) + END),
              std::string::npos)
        << section;
    for (const char* state : {"    state   : not started, problem 28 (drivers not installed)\r\n",
                              "    state   : not started, problem 22 (disabled)\r\n", "    state   : started\r\n",
                              "    state   : unknown\r\n"})
        EXPECT_NE(section.find(state), std::string::npos) << state << section;
    // The parent in the chain has no details of its own.
    EXPECT_EQ(section.find(lines("PCI", 4) + "    state"), std::string::npos);
}

// Every present device in trouble, as the fixture marks them: problems 43,
// 28, 22 and 10, a driver loaded but not started; a started device and the
// devices without a state are not listed. Without [devices] the section
// stands in place of the device section.
const std::string TROUBLE = MACHINE + table(";state:<BUS>=0x40a,43;state:<PCI>=0x400,28;state:<WB1>=0x400,22;"
                                            "state:<USB>=0x400,10;state:<HID1>=0x2,0;state:<MON>=0xa,0");

const std::map<std::string, std::string> TROUBLE_STATES = {
    {"BUS", "started, problem 43 (stopped after reporting problems)"},
    {"PCI", "not started, problem 28 (drivers not installed)"},
    {"WB1", "not started, problem 22 (disabled)"},
    {"USB", "not started, problem 10 (cannot start)"},
    {"HID1", "not started"},
};

const std::string PROBLEMS = "Problem device info\r\n\r\n";

TEST_P(DeviceTree, ProblemDevicesAreTheOnesInTrouble) {
    std::string report = fixture_report(GetParam(), TROUBLE, "[general]\r\nproblemdevices=1\r\n");
    EXPECT_EQ(report.find("Device info"), std::string::npos) << report;
    std::size_t at = report.find(PROBLEMS);
    ASSERT_NE(at, std::string::npos) << report;
    std::string section = report.substr(at + PROBLEMS.size());
    // Each listed device is its two lines and its state line; in the set's
    // order, which Wine decides, so each is looked for and the rest counted.
    std::size_t listed = 0;
    for (const auto& [name, state] : TROUBLE_STATES) {
        std::string block = lines(name.c_str()) + "    state   : " + state + "\r\n\r\n";
        EXPECT_NE(section.find(block), std::string::npos) << name << "\n" << section;
        listed += block.size();
    }
    EXPECT_EQ(section.size(), listed) << section;

    // None in trouble, with the device section before it.
    std::string none = fixture_report(GetParam(), MACHINE + table(";state:<MON>=0xa,0;state:<BUS>=0x0,0"),
                                      "[general]\r\nproblemdevices=1\r\n[devices]\r\nMONITOR\\Default_Monitor\r\n");
    EXPECT_NE(none.find("Device info\r\n\r\n" + device(1, "MON") + END + PROBLEMS + "    none\r\n\r\n"),
              std::string::npos)
        << none;
}

// Every device the JSON lists, matched, parent, neighbour or in trouble,
// names its instance: a key under the registry's Enum whose first hardware
// ID is the one listed. The text names a matched device's instance, exact,
// right below its state, and a device in trouble's with devicedetails=1.
TEST_P(DeviceTree, EveryListedDeviceNamesItsInstanceKey) {
    const std::map<std::string, std::string> registry = registry_devices();
    FixtureRun run = fixture_run(GetParam(), TROUBLE,
                                 "[general]\r\njson=1\r\ndevicedetails=1\r\nproblemdevices=1\r\n[devices]\r\n"
                                 "HID\\VID_845E&PID_0001,P,N0\r\nroot\\winebus,N-1\r\n");
    nlohmann::json json = nlohmann::json::parse(run.json, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << run.json;
    std::vector<const nlohmann::json*> listed;
    for (const nlohmann::json& entry : json["devices"])
        for (const nlohmann::json& match : entry["matches"]) {
            listed.push_back(&match);
            if (match["parents"].is_array())
                for (const nlohmann::json& parent : match["parents"]) listed.push_back(&parent);
            for (const nlohmann::json& n : match["neighbourhoods"])
                for (const nlohmann::json& d : n["devices"]) listed.push_back(&d);
            // The text: the instance line right below the state line.
            std::string id = match["instance_id"].get<std::string>();
            const std::string head = "    " + match["description"].get<std::string>() + "\r\n\r\n    state   : ";
            std::size_t state = run.report.find(head);
            ASSERT_NE(state, std::string::npos) << run.report;
            std::size_t next = run.report.find("\r\n", state + head.size()) + 2;
            EXPECT_EQ(run.report.substr(next, 14 + id.size() + 2), "    instance: " + id + "\r\n") << run.report;
        }
    for (const nlohmann::json& d : json["problem_devices"]) listed.push_back(&d);
    // HID1 and BUS; WB1, BUS and PCI above HID1; WB1 and WB2 below BUS; five in trouble.
    ASSERT_EQ(listed.size(), 12u) << run.json;
    for (const nlohmann::json* d : listed) {
        ASSERT_TRUE((*d)["instance_id"].is_string()) << d->dump();
        std::string id = (*d)["instance_id"];
        std::string key = id;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        auto found = registry.find(key);
        ASSERT_NE(found, registry.end()) << id;
        EXPECT_TRUE(shown_first(found->second, (*d)["hardware_id"].get<std::string>())) << id << ": " << found->second;
    }
    std::size_t problems = run.report.find(PROBLEMS);
    ASSERT_NE(problems, std::string::npos) << run.report;
    for (const nlohmann::json& d : json["problem_devices"])
        EXPECT_NE(run.report.find("\r\n    instance: " + d["instance_id"].get<std::string>() + "\r\n", problems),
                  std::string::npos)
            << d.dump() << run.report;
}

// The driver keys that the driver-package test changes for a moment live in
// a prefix of their own: tests that run beside it never see them.
const char* const DRIVERS_PREFIX = "drivers";

// Runs Wine's reg.exe in that prefix; what it prints.
std::string wine_reg(const std::string& arguments) {
    std::string command;
    for (const std::string& assignment : prefix_env(DRIVERS_PREFIX)) command += assignment + " ";
    return output_of(command + "WINEDEBUG=-all wine reg " + arguments + " 2>/dev/null");
}

// A text value of a key as reg.exe shows it; "" when there is none.
std::string registry_value(const std::string& key, const std::string& name) {
    std::string query = wine_reg("query '" + key + "' /v " + name);
    std::size_t at = query.find("REG_SZ", query.find("    " + name + " "));
    if (at == std::string::npos) return "";
    std::string value = query.substr(query.find_first_not_of(' ', at + 6));
    return value.substr(0, value.find_first_of("\r\n"));
}

// Imports registry text (ASCII; other texts as text_value gives them) as a
// Unicode registration file, whose texts are UTF-16.
void import_registry(const std::string& text) {
    std::string path = std::filesystem::temp_directory_path() / ("wzinfo-driver-" + std::to_string(getpid()) + ".reg");
    {
        std::ofstream file(path, std::ios::binary);
        file << "\xFF\xFE";
        for (char c : "Windows Registry Editor Version 5.00\r\n\r\n" + text) file << c << '\0';
    }
    wine_reg("import '" + windows_path_of(path) + "'");
    std::filesystem::remove(path);
}

const std::string WINEBUS_KEY = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\ROOT\\WINE\\WINEBUS";
const std::string DRIVER_PROPERTIES = WINEBUS_KEY + "\\Properties\\{a8b865dd-2e3d-4094-ad97-e593a70c75d6}";

// A REG_SZ value with any text: its UTF-16 bytes, a terminator included.
std::string text_value(const std::string& name, const std::u16string& text) {
    std::string line = "\"" + name + "\"=hex(1):";
    char hex[8];
    for (char16_t unit : text + u'\0') {
        std::snprintf(hex, sizeof hex, "%02x,%02x,", unit & 0xFF, unit >> 8);
        line += hex;
    }
    line.pop_back();
    return line + "\r\n";
}

// A typed device property as Wine keeps it: the value's type is the
// property's type with 0xffff0000.
std::string property_value(int index, const char* type, const std::string& bytes) {
    std::string text = "[" + DRIVER_PROPERTIES + "\\" + (index < 10 ? "000" : "00") + std::to_string(index) +
                       "]\r\n@=hex(" + type + "):";
    char hex[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(bytes[i]));
        text += (i ? "," : "") + std::string(hex);
    }
    return text + "\r\n\r\n";
}

// A device's driver package from its two sources and its service from the
// service manager, through both programs: Wine's own driver key of the HID
// bus holds only the INF name; the test adds a provider and a date as device
// properties and values for all five to the driver key. The properties win,
// the key gives the rest; the class is the device's own. Both programs read
// the same keys: the 32-bit one sees what the 64-bit reg.exe wrote.
TEST(DriverPackage, FromDevicePropertiesAndTheDriverKeyInBothPrograms) {
    std::string query = wine_reg("query '" + WINEBUS_KEY + "' /s");
    bool had_properties = query.find(WINEBUS_KEY + "\\Properties") != std::string::npos;
    std::string driver = registry_value(WINEBUS_KEY, "Driver");
    ASSERT_NE(driver, "") << query;
    const std::string driver_key =
        "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\" + driver;
    std::string provider;
    for (char c : std::string("Property Provider")) provider += std::string{c, '\0'};
    provider += std::string(2, '\0');
    const std::string march_4_2021("\x00\x00\xd2\x51\x89\x10\xd7\x01", 8);  // FILETIME 2021-03-04 00:00
    import_registry(property_value(9, "ffff0012", provider) + property_value(2, "ffff0010", march_4_2021) + "[" +
                    driver_key +
                    "]\r\n\"ProviderName\"=\"Key Provider\"\r\n\"DriverDate\"=\"6-21-2006\"\r\n"
                    "\"DriverVersion\"=\"8.0.1.2\"\r\n\"MatchingDeviceId\"=\"root\\\\wine\\\\winebus\"\r\n\r\n");
    // Whatever happens below, the prefix is left as Wine made it.
    struct Restore {
        std::string key;
        bool had_properties;
        ~Restore() {
            import_registry("[-" + (had_properties ? DRIVER_PROPERTIES : WINEBUS_KEY + "\\Properties") +
                            "]\r\n\r\n[" + key +
                            "]\r\n\"ProviderName\"=-\r\n\"DriverDate\"=-\r\n\"DriverVersion\"=-\r\n"
                            "\"MatchingDeviceId\"=-\r\n\r\n");
        }
    } restore{driver_key, had_properties};

    const std::string package = "    inf     : winebus.inf\r\n    provider: Property Provider\r\n"
                                "    date    : 2021-03-04\r\n    version : 8.0.1.2\r\n"
                                "    match id: root\\wine\\winebus\r\n    class   : System\r\n"
                                "    start   : on demand\r\n    status  : running\r\n\r\n";
    for (Program program : {Program::x86, Program::x64}) {
        std::string report = fixture_report(program, TROUBLE,
                                            "[general]\r\ndevicedetails=1\r\nproblemdevices=1\r\n"
                                            "[devices]\r\nroot\\winebus\r\n",
                                            prefix_env(DRIVERS_PREFIX));
        // The matched device, then the same device among those in trouble.
        std::string head = lines("BUS") + "    state   : " + TROUBLE_STATES.at("BUS") +
                           "\r\n    instance: ROOT\\WINE\\WINEBUS\r\n    service : winebus\r\n    file    : C:\\windows\\system32\\drivers\\winebus.sys\t";
        std::size_t first = report.find("device no.1:\r\n\r\n" + head);
        std::size_t second = report.find(PROBLEMS);
        ASSERT_NE(first, std::string::npos) << program_label(program) << "\n" << report;
        ASSERT_NE(second, std::string::npos) << program_label(program) << "\n" << report;
        for (std::size_t block : {first, report.find(head, second)}) {
            ASSERT_NE(block, std::string::npos) << program_label(program) << "\n" << report;
            std::size_t after_file = report.find("\r\n", report.find("    file    : ", block)) + 2;
            EXPECT_EQ(report.substr(after_file, package.size()), package) << program_label(program) << "\n" << report;
        }
        // Every device in trouble gets its driver block too.
        for (const auto& [name, state] : TROUBLE_STATES)
            EXPECT_NE(report.find(lines(name.c_str()) + "    state   : " + state + "\r\n", second), std::string::npos)
                << name << "\n" << report;
    }
}

// Texts from the registry and from a version resource come in Unicode and
// exact: the JSON has a provider name beyond the code page, and texts with
// line breaks and control characters, as they are. The text report (a 1252
// prefix) shows "?" where 1252 has no character, never a look-alike
// ("Omega" for "\u03A9mega"), and "?" for a control character, so that no
// value forges a line of its own. The device is one no other test of the
// prefix looks at; both programs doing the run themselves.
TEST(MachineTexts, ExactInTheJsonOneLineEachInTheText) {
    const std::string device_key = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\HID\\VID_845E&PID_0002\\0&0000&0&0";
    const std::string old_description = registry_value(device_key, "DeviceDesc");
    std::string driver = registry_value(device_key, "Driver");
    ASSERT_NE(driver, "");
    const std::string driver_key = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Class\\" + driver;
    const std::u16string provider =
        u"JC Provider \u03A9mega \u041F\u0440\u043E\u0432\u0430\u0439\u0434\u0435\u0440 A\"B\\C\r\nclass   : fake";
    const std::string provider_utf8 = "JC Provider \u03A9mega \u041F\u0440\u043E\u0432\u0430\u0439\u0434\u0435\u0440 A\"B\\C\r\nclass   : fake";
    const std::u16string description = u"Wine HID\adevice\r\nclass   : fake";
    import_registry("[" + device_key + "]\r\n" + text_value("DeviceDesc", description) + "\r\n[" + driver_key +
                    "]\r\n" + text_value("ProviderName", provider) + "\r\n");
    struct Restore {
        std::string device_key, driver_key, description;
        ~Restore() {
            // Wine's driver key of the device has no provider.
            import_registry("[" + device_key + "]\r\n\"DeviceDesc\"=\"" + description + "\"\r\n\r\n[" + driver_key +
                            "]\r\n\"ProviderName\"=-\r\n\r\n");
        }
    } restore{device_key, driver_key, old_description};

    const std::string device = "device no.1:\r\n\r\n    HID VID_845E PID_0002 0 0000 0 0\r\n"
                               "    Wine HID?device??class   : fake\r\n\r\n";
    const std::string provider_line = "    inf     : input.inf\r\n"
                                      "    provider: JC Provider ?mega ????????? A\"B\\C??class   : fake\r\n";
    for (Program program : {Program::x86, Program::x64}) {
        Scenario s = alone(program, with_config("[general]\r\ndevicedetails=1\r\njson=1\r\n[files]\r\n{dir}\\x64\\"
                                                "fx_control_text.dll\r\n[devices]\r\nHID\\VID_845E&PID_0002\r\n"));
        s.fixtures = true;
        RunFolder folder(s);
        ToolRun run = folder.run(program, prefix_env(DRIVERS_PREFIX));
        EXPECT_EQ(run.exit_code, 0) << run.wine_log;
        const std::string& text = run.report;
        EXPECT_NE(text.find(entry_line(folder.windows_path() + "\\x64\\fx_control_text.dll",
                                       "1.0.0.0 : 1.0?beta??File info? : unknown [R] (fix??forged)")),
                  std::string::npos)
            << program_label(program) << "\n" << text;
        EXPECT_NE(text.find(device), std::string::npos) << program_label(program) << "\n" << text;
        EXPECT_NE(text.find(provider_line), std::string::npos) << program_label(program) << "\n" << text;
        for (const char* forged : {"\nclass   : fake", "\nFile info\x01", "\nforged"})
            EXPECT_EQ(text.find(forged), std::string::npos) << forged << "\n" << text;

        nlohmann::json json = nlohmann::json::parse(read_file_bytes(folder.path() + "/wzresult.json"));
        const nlohmann::json& match = json["devices"][0]["matches"][0];
        EXPECT_EQ(match["description"], "Wine HID\adevice\r\nclass   : fake") << program_label(program);
        EXPECT_EQ(match["details"]["package"]["provider"], provider_utf8) << program_label(program);
        const nlohmann::json& file = json["files"][0];
        EXPECT_EQ(file["file_version_string"], "1.0\tbeta\r\nFile info\x01") << program_label(program);
        EXPECT_EQ(file["special_build_text"], "fix\r\nforged") << program_label(program);
    }
}

// A driver's file line gets the same hash and signature lines as any file
// line, in both programs: the 32-bit one reads the 64-bit system's driver.
TEST_P(DeviceTree, DriverFileLineWithHashAndSignature) {
    std::string section = device_section(GetParam(), MACHINE, "root\\winebus\r\n",
                                         "[general]\r\ndevicedetails=1\r\nhashes=1\r\nsignatures=1\r\n");
    std::size_t at = section.find("    file    : C:\\windows\\system32\\drivers\\winebus.sys");
    ASSERT_NE(at, std::string::npos) << section;
    std::size_t end = section.find("\r\n", at) + 2;
    std::string sha256 = sha256sum_of(std::string(WZINFO_WINEPREFIX) + "/drive_c/windows/system32/drivers/winebus.sys");
    ASSERT_EQ(sha256.size(), 64u);
    std::string trust = "    sha256    : " + sha256 + "\r\n    signature : not signed\r\n";
    // Right below the file line, before the driver package's lines.
    EXPECT_EQ(section.substr(end, trust.size() + 14), trust + "    inf     : ");
}

INSTANTIATE_TEST_SUITE_P(Run, DeviceTree, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
