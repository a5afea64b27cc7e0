// The device report on real tree shapes through the real programs: a
// cfgmgr32.dll fixture beside the program answers parents, children and
// siblings from a tree table laid over the devices that Wine lists. Every
// expected report below is read off the table, not off the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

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

std::string device_section(Program program, const std::string& tree, const std::string& devices,
                           const std::string& general = "") {
    RunFolder folder(alone(program, with_config(general + "[devices]\r\n" + devices)));
    std::filesystem::path builds = std::filesystem::path(WZINFO_DIST_DIR).parent_path();
    std::filesystem::copy_file(builds / (program == Program::x86 ? "win32" : "win64") / "fixtures/devtree/cfgmgr32.dll",
                               folder.path() + "/cfgmgr32.dll");
    ToolRun run = folder.run(program, {"WINEDLLOVERRIDES=cfgmgr32=n,b", "WZINFO_DEVICE_TREE=" + tree});
    EXPECT_EQ(run.exit_code, 0);
    std::size_t at = run.report.find("Device info\r\n\r\n");
    if (at == std::string::npos) return "<no device section> " + run.report;
    return run.report.substr(at + 15);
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
// manager gives (the fixture answers any), its driver service and that
// driver's ordinary file line; parents and neighbours get none.
TEST_P(DeviceTree, DetailsOfMatchedDevices) {
    const std::string states = table(";state:<BUS>=0x40a,43;state:<PCI>=0x400,28;state:<WB1>=0x400,22;state:<USB>=0x8,0");
    std::string section = device_section(GetParam(), MACHINE + states,
                                         "root\\winebus,P\r\nPCI\\VEN_0000\r\nWINEBUS\\VID_845E&PID_0001\r\n"
                                         "root\\wineusb\r\nHID\\VID_845E&PID_0001\r\n",
                                         "[general]\r\ndevicedetails=1\r\n");
    // The driver's line is the file report's own line for that file.
    ToolRun files = run_tool(GetParam(), alone(GetParam(), with_config("[files]\r\nC:\\windows\\system32\\drivers\\winebus.sys\r\n")));
    std::size_t at = files.report.find("C:\\windows\\system32\\drivers\\winebus.sys");
    ASSERT_NE(at, std::string::npos) << files.report;
    std::string winebus_line = files.report.substr(at, files.report.find("\r\n", at) + 2 - at);
    EXPECT_NE(section.find(lines("BUS") + "    state   : started, problem 43 (stopped after reporting problems)\r\n"
                           "    service : winebus\r\n    file    : " + winebus_line + "\r\n" + PARENTS + lines("PCI", 4) + END),
              std::string::npos)
        << section;
    for (const char* state : {"    state   : not started, problem 28 (drivers not installed)\r\n",
                              "    state   : not started, problem 22 (disabled)\r\n", "    state   : started\r\n",
                              "    state   : unknown\r\n"})
        EXPECT_NE(section.find(state), std::string::npos) << state << section;
    // The parent in the chain has no details of its own.
    EXPECT_EQ(section.find(lines("PCI", 4) + "    state"), std::string::npos);
}

// A driver's file line gets the same hash and signature lines as any file
// line. The 32-bit program looks for the driver in its own system folder,
// where Wine has none: a line of a file not found gets no more lines.
TEST_P(DeviceTree, DriverFileLineWithHashAndSignature) {
    std::string section = device_section(GetParam(), MACHINE, "root\\winebus\r\n",
                                         "[general]\r\ndevicedetails=1\r\nhashes=1\r\nsignatures=1\r\n");
    std::size_t at = section.find("    file    : C:\\windows\\system32\\drivers\\winebus.sys");
    ASSERT_NE(at, std::string::npos) << section;
    std::size_t end = section.find("\r\n", at) + 2;
    std::string sha256 = sha256sum_of(std::string(WZINFO_WINEPREFIX) + "/drive_c/windows/system32/drivers/winebus.sys");
    ASSERT_EQ(sha256.size(), 64u);
    std::string trust = "    sha256    : " + sha256 + "\r\n    signature : not signed\r\n";
    // Then the empty line that ends the details, and the device's end.
    EXPECT_EQ(section.substr(end), (GetParam() == Program::x64 ? trust : "") + "\r\n" + END);
}

INSTANTIATE_TEST_SUITE_P(Run, DeviceTree, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
