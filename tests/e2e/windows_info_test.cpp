// The "Windows info" and "CPUID info" sections of the real programs under Wine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "wine_run.h"

namespace {

// A field of the host's /proc/cpuinfo, which describes the same processor
// that Wine's programs run on.
std::string cpuinfo_field(const std::string& name) {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(name, 0) != 0) continue;
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        return value;
    }
    return {};
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// MemTotal of /proc/meminfo in the report's rounding: whole kilobytes plus
// 640, cut to whole megabytes.
int host_memory_mb() {
    std::ifstream meminfo("/proc/meminfo");
    for (std::string key; meminfo >> key;) {
        long long kilobytes = 0;
        meminfo >> kilobytes;
        if (key == "MemTotal:") return static_cast<int>((kilobytes + 640) >> 10);
        meminfo.ignore(1 << 10, '\n');
    }
    return -1;
}

class WindowsInfo : public ::testing::TestWithParam<Program> {};

TEST_P(WindowsInfo, SectionsHaveTheirExactShapes) {
    Scenario s = with_config("[general]\r\ntestprocessor=1\r\n");
    s.programs = {GetParam()};
    ToolRun run = run_tool(GetParam(), s);
    ASSERT_EQ(run.exit_code, 0);
    const std::string& r = run.report;

    // Under WoW64, GetSystemInfo describes an x86 processor to the 32-bit program.
    std::string arch = GetParam() == Program::x64 ? "x64" : "x86";
    std::regex section(
        "Windows info\r\n\r\n"
        "OS       : Windows NT \\d+\\.\\d+\\.\\d+( Service Pack \\d+)?\r\n"
        "Processor: \\((\\d+)\\) " + arch + " (\\d+)\\.(\\d+)\\.(\\d+) ~(\\d+) MHz\r\n"
        "Memory   : (\\d+) MB\r\n\r\n"
        "CPUID info\r\n\r\n"
        "00000000 : ([0-9A-F]{8}) \\[(.{12})\\]\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r, m, section)) << r;
    EXPECT_GT(std::stoi(m[2]), 0);                      // processors
    int clock = std::stoi(m[6]);
    EXPECT_GT(clock, 200);
    EXPECT_LT(clock, 10000);
    // Wine reports the host's memory; a 32-bit process must not see it
    // capped at 2 GB.
    EXPECT_NEAR(std::stoi(m[7]), host_memory_mb(), 2);
    EXPECT_EQ(m[9].str(), cpuinfo_field("vendor_id"));  // leaf 0 vendor text

    // Every later line is an ordinary leaf line, a vendor line or the name text.
    std::string dump = m.suffix();
    std::size_t end = dump.find("\r\n\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(dump.substr(end + 4), "");  // nothing else configured
    std::istringstream lines(dump.substr(0, end + 2));
    std::regex leaf_line("[0-9A-F]{8} : [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8}\r");
    std::regex vendor_line("80000000 : 8000[0-9A-F]{4} \\[.*\\]\r");
    std::string brand;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, leaf_line) || std::regex_match(line, vendor_line)) continue;
        EXPECT_TRUE(brand.empty()) << "second unexpected line: " << line;
        brand = line.substr(0, line.size() - 1);
    }
    EXPECT_EQ(trimmed(brand), trimmed(cpuinfo_field("model name")));
}

TEST_P(WindowsInfo, AbsentWithoutTestprocessor) {
    Scenario s = with_config("[general]\r\ntestprocessor=0\r\n");
    s.programs = {GetParam()};
    ToolRun run = run_tool(GetParam(), s);
    EXPECT_EQ(run.report.find("Windows info"), std::string::npos);
    EXPECT_EQ(run.report.find("CPUID"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Run, WindowsInfo, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

TEST(Manifest, BothProgramsDeclareTheWindowsVersionsTheyKnow) {
    const char* ids[] = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
    };
    for (Program p : {Program::x86, Program::x64}) {
        std::ifstream in(std::filesystem::path(WZINFO_DIST_DIR) / program_file(p), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string image = bytes.str();
        ASSERT_GT(image.size(), 1000u) << program_file(p);
        for (const char* id : ids)
            EXPECT_NE(image.find(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string::npos)
                << program_file(p) << " lacks " << id;
        EXPECT_NE(image.find("level=\"asInvoker\""), std::string::npos) << program_file(p);
    }
}

}  // namespace
