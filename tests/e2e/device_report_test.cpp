// The "Device info" section on Wine's own devices. Wine's CM_Get_Parent and
// CM_Get_Sibling fail and its CM_Get_Child names no device, so parent chains
// are empty and neighbourhoods find nobody; the host tests cover real trees.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "wine_run.h"

namespace {

class DeviceReport : public ::testing::TestWithParam<Program> {};

std::string device_section(const ToolRun& run) {
    std::size_t at = run.report.find("Device info");
    return at == std::string::npos ? "<no device section>" : run.report.substr(at);
}

TEST_P(DeviceReport, WineDevicesWithOptionsThatEnd) {
    Scenario s = with_config("[devices]\r\nroot\\winebus,P,N0,N-1,N2\r\nNO\\SUCH\\DEVICE,P\r\nroot\\winebus\r\n");
    ToolRun run = run_tool(GetParam(), s);
    EXPECT_EQ(run.exit_code, 0);
    const std::string bus = "device no.1:\r\n\r\n    root winebus\r\n    Wine HID bus driver\r\n\r\n";
    const std::string nobody = "    -- nobody --\r\n\r\n";
    EXPECT_EQ(device_section(run), "Device info\r\n\r\n" + bus + "parents:\r\n\r\n" +
                                       "neighbourhood lev.0:\r\n\r\n" + nobody +
                                       "neighbourhood lev.-1:\r\n\r\n" + nobody +
                                       "neighbourhood lev.2:\r\n\r\n" + nobody + "\r\n\r\n" + bus + "\r\n\r\n");
}

// devicedetails=1 on Wine's HID bus: its instance ID, exact, is its key
// under the registry's Enum (keys differ in case only); the text names it
// among the details, the JSON for the device. Wine's status call reports
// success and fills nothing, so the state is unknown, and no device is in
// trouble.
TEST_P(DeviceReport, DetailsNameTheInstanceAndAStateWineDoesNotGive) {
    std::string bus_key;
    for (const auto& [key, hardware_id] : registry_devices())
        if (shown_first(hardware_id, "root\\winebus")) bus_key = key;
    ASSERT_EQ(bus_key, "ROOT\\WINE\\WINEBUS");
    Scenario s = alone(GetParam(), with_config("[general]\r\ndevicedetails=1\r\nproblemdevices=1\r\njson=1\r\n"
                                               "[devices]\r\nroot\\winebus\r\n"));
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.report.find("device no.1:\r\n\r\n    root winebus\r\n    Wine HID bus driver\r\n\r\n"
                              "    state   : unknown\r\n    instance: " + bus_key + "\r\n    service : winebus\r\n"),
              std::string::npos)
        << run.report;
    EXPECT_NE(run.report.find("Problem device info\r\n\r\n    none\r\n"), std::string::npos) << run.report;
    nlohmann::json json = nlohmann::json::parse(read_file_bytes(folder.path() + "/wzresult.json"), nullptr, false);
    ASSERT_FALSE(json.is_discarded());
    const nlohmann::json& match = json["devices"][0]["matches"][0];
    EXPECT_EQ(match["instance_id"], bus_key);
    EXPECT_TRUE(match["details"]["state"].is_null());
    EXPECT_EQ(json["problem_devices"], nlohmann::json::array());
}

TEST_P(DeviceReport, NoHeadingWithoutEntriesOrFromAnInvalidPath) {
    ToolRun none = run_tool(GetParam(), with_config("[files]\r\nmissing.dll\r\n"));
    EXPECT_EQ(none.report.find("Device info"), std::string::npos);
    ToolRun invalid = run_tool(GetParam(), with_config("[devices]\r\nroot\r\n[exfolders]\r\n{dir}\r\n"));
    EXPECT_NE(invalid.report.find("invalid path"), std::string::npos);
    EXPECT_EQ(invalid.report.find("Device info"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Run, DeviceReport, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
