// Registry values of other machines, set in a prefix of their own so that
// no other test sees them: a Windows 11 installation (which still says
// "Windows 10" in ProductName) and a service whose ImagePath a faulty
// installer stored with an odd byte count or without its terminator.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

const char* const REGISTRY_PREFIX = "registry";

// Runs a Wine program in that prefix; what it prints.
std::string in_registry_prefix(const std::string& command) {
    std::string line;
    for (const std::string& assignment : prefix_env(REGISTRY_PREFIX)) line += assignment + " ";
    return output_of(line + "WINEDEBUG=-all " + command + " 2>/dev/null");
}

// Imports registration text into the 64-bit view (regedit /S does not
// reach it), as a Unicode file; values given as hex keep their exact bytes.
void import_64(const std::string& text) {
    std::string path = std::filesystem::temp_directory_path() / ("wzinfo-values-" + std::to_string(getpid()) + ".reg");
    {
        std::ofstream file(path, std::ios::binary);
        file << "\xFF\xFE";
        for (char c : "Windows Registry Editor Version 5.00\r\n\r\n" + text) file << c << '\0';
    }
    in_registry_prefix("wine reg import '" + windows_path_of(path) + "' /reg:64");
    std::filesystem::remove(path);
}

// Stores a text value below HKLM (64-bit view) with exact bytes: an ASCII
// text's UTF-16 bytes, then `tail` bytes more. reg.exe's import would even
// out an odd byte count; a fixture program stores them as an installer's
// RegSetValueEx call does. False when it could not.
bool set_text_bytes(const std::string& key, const std::string& name, int type, const std::string& text,
                    const std::string& tail) {
    std::string hex_bytes;
    char hex[8];
    for (char c : text) {
        std::snprintf(hex, sizeof hex, "%02x00", static_cast<unsigned char>(c));
        hex_bytes += hex;
    }
    for (char c : tail) {
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
        hex_bytes += hex;
    }
    std::filesystem::path tool =
        std::filesystem::path(WZINFO_DIST_DIR).parent_path() / "win64/fixtures/tools/set_registry_value.exe";
    return in_registry_prefix("wine '" + tool.string() + "' '" + key + "' " + name + " " + std::to_string(type) +
                              " " + hex_bytes + " && echo stored") == "stored\n";
}

const std::string CURRENT_VERSION = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

struct ProductValues {
    const char* build;
    const char* product_name;
    const char* shown;  // the Product line
};

// The three ways a program runs: the 32-bit one handing off to the 64-bit
// one, the 32-bit one alone under WoW64, the 64-bit one.
struct ProgramRun {
    const char* label;
    Program started;
    bool both_in_folder;
};
const ProgramRun PROGRAM_RUNS[] = {
    {"hand-off", Program::x86, true}, {"32-bit alone", Program::x86, false}, {"64-bit", Program::x64, false}};

// A prefix set to Windows 10 with a Windows 11 machine's values, then with a
// Windows 10 machine's: the name follows the build, in the text and the JSON
// of every program. One test for both, as they share the prefix's key.
TEST(WindowsProduct, Windows11IsNamedByItsBuild) {
    in_registry_prefix("wine winecfg /v win10");
    const ProductValues machines[] = {{"22631", "Windows 10 Pro", "Windows 11 Pro"},
                                      {"19045", "Windows 10 Pro", "Windows 10 Pro"}};
    for (const ProductValues& m : machines) {
        import_64("[" + CURRENT_VERSION + "]\r\n\"CurrentBuildNumber\"=\"" + m.build + "\"\r\n\"ProductName\"=\"" +
                  m.product_name + "\"\r\n\"InstallationType\"=\"Client\"\r\n\r\n");
        for (const ProgramRun& p : PROGRAM_RUNS) {
            Scenario s = with_config("[general]\r\nsystemdetails=1\r\njson=1\r\n");
            if (!p.both_in_folder) s = alone(p.started, s);
            RunFolder folder(s);
            ToolRun run = folder.run(p.started, prefix_env(REGISTRY_PREFIX));
            std::string label = std::string(m.build) + ", " + p.label;
            ASSERT_EQ(run.exit_code, 0) << label << "\n" << run.wine_log;
            EXPECT_NE(run.report.find(std::string("\r\nProduct  : ") + m.shown + "\r\n"), std::string::npos)
                << label << "\n" << run.report;
            EXPECT_NE(run.report.find(std::string("\r\nBuild    : ") + m.build), std::string::npos)
                << label << "\n" << run.report;
            EXPECT_EQ(run.report.find("Running in Wow64") != std::string::npos, !p.both_in_folder && p.started == Program::x86)
                << label;

            std::string json_path = folder.path() + "/wzresult.json";
            nlohmann::json details = nlohmann::json::parse(read_file_bytes(json_path))["system_details"];
            EXPECT_EQ(details["product_name"], m.shown) << label;
            if (std::string(m.shown) != m.product_name)
                EXPECT_EQ(details["registry_product_name"], m.product_name) << label;
            else
                EXPECT_FALSE(details.contains("registry_product_name")) << label;
            EXPECT_EQ(schema_faults({json_path}), "") << label;
        }
    }
}

const std::string HKLM = "HKEY_LOCAL_MACHINE\\";
constexpr int REG_SZ_TYPE = 1, REG_EXPAND_SZ_TYPE = 2;
const std::string WINEBUS_SERVICE = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\winebus";
const std::string WINEBUS_DEVICE = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\ROOT\\WINE\\WINEBUS";
const std::string WINEBUS_IMAGE = "C:\\windows\\system32\\drivers\\winebus.sys";

// A faulty installer's texts keep the driver's service and file lines: the
// service's ImagePath and the device's Service value stored with an odd
// byte count (half a terminator, or half a character, which is dropped) or
// without any terminator, in both programs.
TEST(OddRegistryTexts, ServiceAndImagePathKeepTheDriverLines) {
    struct Restore {
        ~Restore() {
            std::string path;
            for (char c : WINEBUS_IMAGE) path += c == '\\' ? std::string("\\\\") : std::string(1, c);
            import_64("[" + WINEBUS_SERVICE + "]\r\n\"ImagePath\"=\"" + path + "\"\r\n\r\n[" + WINEBUS_DEVICE +
                      "]\r\n\"Service\"=\"winebus\"\r\n\r\n");
        }
    } restore;
    const struct {
        const char* label;
        std::string tail;
    } stored[] = {{"half a terminator", std::string(1, '\0')}, {"half a character", "x"}, {"no terminator", ""}};
    for (const auto& value : stored) {
        ASSERT_TRUE(set_text_bytes(WINEBUS_SERVICE.substr(HKLM.size()), "ImagePath", REG_EXPAND_SZ_TYPE, WINEBUS_IMAGE,
                                   value.tail))
            << value.label;
        ASSERT_TRUE(set_text_bytes(WINEBUS_DEVICE.substr(HKLM.size()), "Service", REG_SZ_TYPE, "winebus", value.tail))
            << value.label;
        for (Program program : {Program::x86, Program::x64}) {
            RunFolder folder(alone(program, with_config("[general]\r\ndevicedetails=1\r\n[devices]\r\nroot\\winebus\r\n")));
            ToolRun run = folder.run(program, prefix_env(REGISTRY_PREFIX));
            std::string label = std::string(value.label) + ", " + program_label(program);
            EXPECT_EQ(run.exit_code, 0) << label << "\n" << run.wine_log;
            EXPECT_NE(run.report.find("    service : winebus\r\n    file    : " + WINEBUS_IMAGE + "\t"), std::string::npos)
                << label << "\n" << run.report;
        }
    }
}

}  // namespace
