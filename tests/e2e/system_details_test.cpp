// The "System details" section of both programs under Wine, in a prefix of
// the default locale and in the Japanese one: its shape, and its facts
// against what the host and the prefix hold; the creation time against its
// time-zone line.
#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>

#include "wine_run.h"

namespace {

struct PrefixCase {
    const char* label;
    const char* prefix;  // in wine_prefixes.txt
    std::vector<std::string> extra_env;
    const char* code_pages;
    const char* locales;
    const char* general;  // the [general] lines
    const char* before;   // what the section follows and precedes (patterns)
    const char* after;
};

// With testprocessor the section follows Windows info and precedes the
// CPUID dump; without, it follows the header and ends the report.
const PrefixCase PREFIX_CASES[] = {
    {"default", "plain", {"LC_ALL=C.UTF-8"}, "ANSI 1252, OEM 437", "user en-US, system en-US",
     "testprocessor=1\r\nsystemdetails=1\r\n", "\r\nMemory   : \\d+ MB\r\n\r\n", "CPUID info\r\n"},
    {"ja", "ja", {}, "ANSI 932, OEM 932", "user ja-JP, system ja-JP", "systemdetails=1\r\n",
     "^VO Deze v1\\.0\\.3\\.1\r\n\r\n(?:Running in Wow64\r\n\r\n)?Created  : [^\r]*\r\n\r\n", "$"},
};

std::string value_of(const std::vector<std::string>& env, const std::string& name) {
    for (const auto& e : env)
        if (e.rfind(name + "=", 0) == 0) return e.substr(name.size() + 1);
    return {};
}

// A value of the prefix's HKLM\Software\Microsoft\Windows NT\CurrentVersion
// key (the 64-bit view) as system.reg stores it: "text" or dword:hex;
// empty when the key lacks it.
std::string registry_value(const std::string& prefix, const std::string& name) {
    std::ifstream reg(prefix + "/system.reg");
    bool in_key = false;
    for (std::string line; std::getline(reg, line);) {
        if (!line.empty() && line[0] == '[') {
            in_key = line.rfind("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion]", 0) == 0;
            continue;
        }
        std::string head = "\"" + name + "\"=";
        if (!in_key || line.rfind(head, 0) != 0) continue;
        std::string value = line.substr(head.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

std::string or_unknown(const std::string& value) { return value.empty() ? "unknown" : value; }

// What Wine puts into its SMBIOS tables: the host's DMI files, trailing
// blanks dropped.
std::string host_dmi(const char* name) {
    std::ifstream in(std::string("/sys/class/dmi/id/") + name);
    std::string value;
    std::getline(in, value);
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    return or_unknown(value);
}

double clock_seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string host_utc_offset() {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    long minutes = local.tm_gmtoff / 60;
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                  std::labs(minutes) % 60);
    return text;
}

std::string wine_version() {
    std::string version;
    if (FILE* pipe = popen("wine --version", "r")) {
        char buffer[256] = {};
        if (std::fgets(buffer, sizeof buffer, pipe)) version = buffer;
        pclose(pipe);
    }
    // "wine-8.0 (Debian 8.0~repack-4)"
    if (version.rfind("wine-", 0) == 0) version = version.substr(5);
    return version.substr(0, version.find_first_of(" \n"));
}

std::string utc_date(long long seconds) {
    time_t t = static_cast<time_t>(seconds);
    tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

double gigabytes(unsigned long long bytes) { return static_cast<double>(bytes) / (1 << 30); }

class SystemDetailsRun : public ::testing::TestWithParam<std::tuple<PrefixCase, Program>> {};

TEST_P(SystemDetailsRun, SectionShowsTheMachine) {
    const auto& [c, program] = GetParam();
    std::vector<std::string> env = prefix_env(c.prefix);
    env.insert(env.end(), c.extra_env.begin(), c.extra_env.end());
    std::string prefix = value_of(env, "WINEPREFIX");

    // The 32-bit program alone does its run itself, under WoW64.
    RunFolder folder(alone(program, with_config(std::string("[general]\r\n") + c.general)));
    double uptime_low = std::min(clock_seconds(CLOCK_MONOTONIC), clock_seconds(CLOCK_BOOTTIME));
    ToolRun run = folder.run(program, env);
    double uptime_high = std::max(clock_seconds(CLOCK_MONOTONIC), clock_seconds(CLOCK_BOOTTIME));
    ASSERT_EQ(run.exit_code, 0) << run.wine_log;
    EXPECT_EQ(run.console.substr(0, run.report.size()), run.report);

    std::regex section(
        c.before + std::string(
        "System details\r\n\r\n"
        "Product  : (.*)\r\n"
        "Edition  : (.*)\r\n"
        "Release  : (.*)\r\n"
        "Build    : (.*)\r\n"
        "Installed: (.*)\r\n"
        "SMBIOS   : (.*)\r\n"
        "Maker    : (.*)\r\n"
        "Model    : (.*)\r\n"
        "Family   : (.*)\r\n"
        "BIOS     : (.*)\r\n"
        "BIOS ver : (.*)\r\n"
        "BIOS date: (.*)\r\n"
        "Code page: (.*)\r\n"
        "Locale   : (.*)\r\n"
        "Time zone: (.+), (UTC[+-]\\d\\d:\\d\\d)(, daylight saving time)?\r\n"
        "Uptime   : (\\d+) days? (\\d\\d):(\\d\\d):(\\d\\d)\r\n"
        "Sys drive: C: (\\d+\\.\\d) GB free of (\\d+\\.\\d) GB\r\n"
        "Wine     : (.*)\r\n"
        "\r\n") + c.after);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.report, m, section)) << run.report;

    EXPECT_EQ(m[1].str(), or_unknown(registry_value(prefix, "ProductName")));
    EXPECT_EQ(m[2].str(), or_unknown(registry_value(prefix, "EditionID")));
    std::string release = registry_value(prefix, "DisplayVersion");
    EXPECT_EQ(m[3].str(), or_unknown(release.empty() ? registry_value(prefix, "ReleaseId") : release));
    std::string build = registry_value(prefix, "CurrentBuildNumber");
    std::string revision = registry_value(prefix, "UBR");
    ASSERT_FALSE(build.empty());
    EXPECT_EQ(m[4].str(), revision.empty() ? build + " (revision unknown)"
                                           : build + "." + std::to_string(std::stoul(revision.substr(6), nullptr, 16)));
    std::string installed = registry_value(prefix, "InstallDate");  // dword:4be5019a
    ASSERT_EQ(installed.rfind("dword:", 0), 0u) << installed;
    EXPECT_EQ(m[5].str(), utc_date(std::stoll(installed.substr(6), nullptr, 16)));

    // A table was read in both programs, whatever it holds.
    EXPECT_TRUE(std::regex_match(m[6].str(), std::regex("\\d+\\.\\d+"))) << m[6];
    EXPECT_EQ(m[7].str(), host_dmi("sys_vendor"));
    EXPECT_EQ(m[8].str(), host_dmi("product_name"));
    EXPECT_EQ(m[9].str(), host_dmi("product_family"));
    EXPECT_EQ(m[10].str(), host_dmi("bios_vendor"));
    EXPECT_EQ(m[11].str(), host_dmi("bios_version"));
    EXPECT_EQ(m[12].str(), host_dmi("bios_date"));

    EXPECT_EQ(m[13].str(), c.code_pages);
    EXPECT_EQ(m[14].str(), c.locales);
    EXPECT_EQ(m[16].str(), host_utc_offset());

    // Wine counts from the host's start, by one of its two clocks.
    double uptime = std::stod(m[18]) * 86400 + std::stod(m[19]) * 3600 + std::stod(m[20]) * 60 + std::stod(m[21]);
    EXPECT_GE(uptime, uptime_low - 5);
    EXPECT_LE(uptime, uptime_high + 5);

    struct statvfs drive {};
    ASSERT_EQ(statvfs((prefix + "/drive_c").c_str(), &drive), 0);
    EXPECT_NEAR(std::stod(m[23]), gigabytes(static_cast<unsigned long long>(drive.f_blocks) * drive.f_frsize), 0.051);
    // Wine counts the blocks left to ordinary users as free, Windows all free
    // ones; other programs write meanwhile: the free space within a
    // gigabyte of the range.
    double free_space = std::stod(m[22]);
    EXPECT_GE(free_space, gigabytes(static_cast<unsigned long long>(drive.f_bavail) * drive.f_frsize) - 1.0);
    EXPECT_LE(free_space, gigabytes(static_cast<unsigned long long>(drive.f_bfree) * drive.f_frsize) + 1.0);

    utsname host{};
    uname(&host);
    EXPECT_EQ(m[24].str(), wine_version() + " on " + host.sysname + " " + host.release);

    // Nothing that names this machine or its user.
    char host_name[256] = {};
    gethostname(host_name, sizeof host_name - 1);
    std::string personal[] = {host_name, host_dmi("product_serial"), host_dmi("product_uuid"),
                              host_dmi("board_serial"), host_dmi("chassis_serial")};
    std::string details = m.str();
    for (const auto& p : personal) {
        if (p.size() < 3 || p == "unknown") continue;
        EXPECT_EQ(details.find(p), std::string::npos) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Run, SystemDetailsRun,
                         ::testing::Combine(::testing::ValuesIn(PREFIX_CASES), ::testing::Values(Program::x86, Program::x64)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) + "_" +
                                    program_label(std::get<1>(info.param));
                         });

// "Asia/Tokyo" is no TZ value of the C runtime's kind: it reads UTC from
// it. Wine takes its own zone from the host's C library, which follows the
// variable, so Windows' clock runs nine hours ahead of UTC. The creation
// time, in text and JSON, is Windows' local time with Windows' offset, the
// one the time-zone line names.
class CreationTimeRun : public ::testing::TestWithParam<Program> {};

TEST_P(CreationTimeRun, FollowsWindowsZoneWhateverTzSays) {
    Program program = GetParam();
    RunFolder folder(alone(program, with_config("[general]\r\nsystemdetails=1\r\njson=1\r\n")));
    time_t started = time(nullptr);
    ToolRun run = folder.run(program, {"TZ=Asia/Tokyo"});
    time_t ended = time(nullptr);
    ASSERT_EQ(run.exit_code, 0) << run.wine_log;

    std::smatch zone, created;
    ASSERT_TRUE(std::regex_search(run.report, zone, std::regex("Time zone: .+, UTC([+-]\\d\\d:\\d\\d)"))) << run.report;
    EXPECT_EQ(zone[1].str(), "+09:00");
    std::string json = read_file_bytes(folder.path() + "/wzresult.json");
    ASSERT_TRUE(std::regex_search(
        json, created, std::regex("\"created\": *\"((\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d)):(\\d\\d)([+-]\\d\\d:\\d\\d)\"")))
        << json;
    EXPECT_EQ(created[8].str(), zone[1].str());
    std::string minute = created[1].str();
    minute[10] = ' ';
    EXPECT_NE(run.report.find("\r\nCreated  : " + minute + "\r\n"), std::string::npos) << run.report;

    // Less the offset, the local time is the moment of the run.
    tm local{};
    local.tm_year = std::stoi(created[2]) - 1900;
    local.tm_mon = std::stoi(created[3]) - 1;
    local.tm_mday = std::stoi(created[4]);
    local.tm_hour = std::stoi(created[5]);
    local.tm_min = std::stoi(created[6]);
    local.tm_sec = std::stoi(created[7]);
    time_t moment = timegm(&local) - 9 * 3600;
    EXPECT_GE(moment, started - 1);
    EXPECT_LE(moment, ended + 1);
}

// The installation time: the text's line in UTC, the JSON's the same moment
// in ISO 8601, as "created" is.
TEST_P(CreationTimeRun, InstalledIsIso8601InJson) {
    Program program = GetParam();
    RunFolder folder(alone(program, with_config("[general]\r\nsystemdetails=1\r\njson=1\r\npause=0\r\n")));
    ToolRun run = folder.run(program);
    ASSERT_EQ(run.exit_code, 0) << run.wine_log;
    std::smatch text, json;
    ASSERT_TRUE(std::regex_search(run.report, text, std::regex("Installed: (\\d{4}-\\d\\d-\\d\\d) (\\d\\d:\\d\\d:\\d\\d) UTC\r\n")))
        << run.report;
    std::string document = read_file_bytes(folder.path() + "/wzresult.json");
    ASSERT_TRUE(std::regex_search(document, json, std::regex("\"installed\": *\"([^\"]*)\""))) << document;
    EXPECT_EQ(json[1].str(), text[1].str() + "T" + text[2].str() + "Z");
}

INSTANTIATE_TEST_SUITE_P(Run, CreationTimeRun, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
