// Bad input costs no more than the line it spoils: corrupt modules, odd file
// systems, odd configurations and a result file that cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wine_run.h"

namespace fs = std::filesystem;

namespace {

std::string fixture_bytes(const char* arch, const char* name) {
    std::ifstream in(fs::path(WZINFO_DIST_DIR).parent_path() / arch / "fixtures" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void put_u32(std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Points the export `name` of a PE image at `rva`: a minimal walk of the
// headers, enough for the fixture modules.
bool repoint_export(std::string& b, const char* name, std::uint32_t rva_of_record) {
    std::size_t pe = u32(b, 0x3C);
    std::uint16_t sections = static_cast<std::uint16_t>(b[pe + 6] & 0xFF) | static_cast<std::uint16_t>((b[pe + 7] & 0xFF) << 8);
    std::uint16_t opt_size = static_cast<std::uint16_t>((b[pe + 20] & 0xFF) | ((b[pe + 21] & 0xFF) << 8));
    std::size_t opt = pe + 24;
    bool plus = (b[opt] & 0xFF) == 0x0B && (b[opt + 1] & 0xFF) == 0x02;
    std::uint32_t export_rva = u32(b, opt + (plus ? 112 : 96));
    std::size_t table = opt + opt_size;
    auto offset = [&](std::uint32_t rva) -> std::size_t {
        for (int i = 0; i < sections; ++i) {
            std::size_t s = table + 40 * i;
            std::uint32_t va = u32(b, s + 12), raw = u32(b, s + 16), ptr = u32(b, s + 20);
            if (rva >= va && rva < va + raw) return ptr + (rva - va);
        }
        return 0;
    };
    std::size_t dir = offset(export_rva);
    std::uint32_t names = u32(b, dir + 24);
    std::size_t functions = offset(u32(b, dir + 28)), name_table = offset(u32(b, dir + 32)),
                ordinals = offset(u32(b, dir + 36));
    for (std::uint32_t i = 0; i < names; ++i) {
        if (std::strcmp(b.data() + offset(u32(b, name_table + 4 * i)), name) != 0) continue;
        std::uint16_t index = static_cast<std::uint16_t>((b[ordinals + 2 * i] & 0xFF) | ((b[ordinals + 2 * i + 1] & 0xFF) << 8));
        put_u32(b, functions + 4 * index, rva_of_record);
        return true;
    }
    return false;
}

std::uint32_t size_of_image(const std::string& b) { return u32(b, u32(b, 0x3C) + 24 + 56); }

// Replaces the first occurrence of a UTF-16 key in the bytes.
bool patch_wide(std::string& b, const char* from, const char* to) {
    std::string f, t;
    for (const char* p = from; *p; ++p) f += std::string(1, *p) + '\0';
    for (const char* p = to; *p; ++p) t += std::string(1, *p) + '\0';
    std::size_t at = b.find(f);
    if (at == std::string::npos) return false;
    b.replace(at, t.size(), t);
    return true;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    return out;
}

class Hostile : public ::testing::TestWithParam<Program> {};


TEST_P(Hostile, CorruptModulesGetOneLineEachAndSpoilNothingElse) {
    std::string xp = fixture_bytes("win32", "fx_version_xp.dll");
    std::string narrow = fixture_bytes("win64", "fx_record_narrow.dll");
    ASSERT_FALSE(xp.empty());
    ASSERT_FALSE(narrow.empty());

    Scenario s = with_config("");
    s.files["cut_short.dll"] = xp.substr(0, xp.size() / 2);
    s.files["headers_only.dll"] = xp.substr(0, 300);
    std::string too_long = xp, no_root = xp, no_translation = xp;
    // VS_VERSION_INFO's length word (6 bytes before its key) past the end,
    // its value length 0 (no root value), and a translation key renamed.
    std::size_t key = too_long.find(std::string("V\0S\0_\0V\0E\0R", 11));
    ASSERT_NE(key, std::string::npos);
    too_long[key - 6] = '\xFF';
    too_long[key - 5] = '\x7F';
    no_root[key - 4] = 0;
    no_root[key - 3] = 0;
    ASSERT_TRUE(patch_wide(no_translation, "Translation", "Translatiox"));
    s.files["version_too_long.dll"] = too_long;
    s.files["version_no_root.dll"] = no_root;
    s.files["version_no_translation.dll"] = no_translation;
    std::string at_end = narrow;
    ASSERT_TRUE(repoint_export(at_end, "qdmoduleinfo", size_of_image(at_end) - 8));
    s.files["record_at_image_end.dll"] = at_end;
    s.files["zero_length.dll"] = "";
    s.files["folder.dll/"] = "";

    const char* corrupt[] = {"cut_short.dll", "headers_only.dll", "version_too_long.dll", "version_no_root.dll",
                             "version_no_translation.dll", "record_at_image_end.dll", "zero_length.dll", "folder.dll"};
    std::string config = "[files]\r\n{dir}\\x86\\fx_version_xp.dll\r\n";
    for (const char* name : corrupt) config += std::string("{dir}\\") + name + "\r\n";
    config += "{dir}\\x64\\fx_record_narrow.dll\r\n";
    s.config = config;
    s.has_config = true;
    s.fixtures = true;
    s.programs = {GetParam()};
    RunFolder folder(s);
    ToolRun run = folder.run(GetParam());
    EXPECT_EQ(run.exit_code, 0);
    std::vector<std::string> lines = lines_of(run.report);
    std::string dir = folder.windows_path();

    auto line_of = [&](const std::string& path) {
        std::string found;
        int count = 0;
        for (const auto& l : lines)
            if (l.rfind(path + " ", 0) == 0 || l.rfind(path + "\t", 0) == 0) {
                found = l;
                ++count;
            }
        EXPECT_EQ(count, 1) << path;
        return found;
    };
    // The good modules around them keep their exact lines.
    EXPECT_EQ(line_of(dir + "\\x86\\fx_version_xp.dll") + "\r\n",
              entry_line(dir + "\\x86\\fx_version_xp.dll", "5.1.2600.0 : 5.1.2600.0 (xpsp.080413-2111) : unknown [R]"));
    EXPECT_EQ(line_of(dir + "\\x64\\fx_record_narrow.dll") + "\r\n",
              entry_line(dir + "\\x64\\fx_record_narrow.dll", "unknown : unknown : 1.2.3.4 [R]"));
    for (const char* name : corrupt) {
        std::string line = line_of(dir + "\\" + name);
        EXPECT_TRUE(line.find("Not a module") != std::string::npos || line.find(" [") != std::string::npos) << line;
        std::cout << "    " << line << "\n";
    }
    EXPECT_EQ(line_of(dir + "\\record_at_image_end.dll") + "\r\n",
              entry_line(dir + "\\record_at_image_end.dll", "unknown : unknown : unknown [R]"));
    EXPECT_EQ(line_of(dir + "\\zero_length.dll") + "\r\n", entry_line(dir + "\\zero_length.dll", "Not a module"));
    EXPECT_EQ(line_of(dir + "\\folder.dll") + "\r\n", entry_line(dir + "\\folder.dll", "Not a module"));
    EXPECT_EQ(line_of(dir + "\\version_no_translation.dll") + "\r\n",
              entry_line(dir + "\\version_no_translation.dll", "5.1.2600.0 : unknown : unknown [R]"));
    EXPECT_EQ(line_of(dir + "\\version_no_root.dll").find("5.1.2600.0 :"), std::string::npos);
    // The report ends whole.
    EXPECT_GE(run.report.size(), 4u);
    EXPECT_EQ(run.report.substr(run.report.size() - 4), "\r\n\r\n");
}

TEST_P(Hostile, OddFileSystems) {
    Scenario s = with_config("[folders]\r\n{dir}\\tree=*.dll\r\n{dir}\\many=*.txt\r\n{dir}\\loop=*.dll\r\n");
    std::string deep = "tree";
    for (int i = 0; i < 60; ++i) deep += "/d";
    s.files[deep + "/bottom.dll"] = "";
    s.files["tree/readonly/inside.dll"] = "";
    s.files["tree/Ж\U0001F600x.dll"] = "";
    s.files["loop/a.dll"] = "";
    s.programs = {GetParam()};
    RunFolder folder(s);
    fs::create_directory(folder.path() + "/many");
    for (int i = 0; i < 20000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/many/f%05d.txt", i);
        std::ofstream(folder.path() + name);
    }
    chmod((folder.path() + "/tree/readonly").c_str(), 0555);
    fs::create_directory_symlink("..", folder.path() + "/loop/up");
    fs::create_directory_symlink(".", folder.path() + "/loop/self");

    ToolRun run = folder.run(GetParam());
    EXPECT_EQ(run.exit_code, 0);
    std::string dir = folder.windows_path();
    std::string bottom = dir + "\\tree";
    for (int i = 0; i < 60; ++i) bottom += "\\d";
    bottom += "\\bottom.dll";
    std::vector<std::string> lines = lines_of(run.report);
    EXPECT_NE(run.report.find(bottom + "\tNot a module\r\n"), std::string::npos);
    int many = 0, loop = 0;
    bool readonly = false, beyond = false;
    for (const auto& l : lines) {
        if (l.find(dir + "\\many\\f") == 0) {
            ++many;
            EXPECT_NE(l.find("\tNot a module"), std::string::npos) << l;
        }
        if (l.find(dir + "\\loop\\") == 0) ++loop;
        if (l.find(dir + "\\tree\\readonly\\inside.dll") == 0) readonly = true;
        // Characters beyond the code page come back as "?" from the platform's
        // 8-bit listing; the line itself stays whole.
        if (l.find(dir + "\\tree\\?") == 0) {
            beyond = true;
            EXPECT_NE(l.find("x.dll"), std::string::npos) << l;
            EXPECT_NE(l.find('\t'), std::string::npos) << l;
        }
    }
    EXPECT_EQ(many, 20000);
    EXPECT_TRUE(readonly);
    EXPECT_TRUE(beyond);
    // The links run in a circle: bounded by the 255-character limit.
    EXPECT_GT(loop, 1);
    EXPECT_LT(loop, 20000);
    EXPECT_EQ(run.report.substr(run.report.size() - 4), "\r\n\r\n");
}

TEST_P(Hostile, LinksBackOntoTheScanAreNotEnteredOtherLinksAre) {
    // Wine shows a Unix symbolic link to a folder as a reparse point (0x410),
    // as Windows shows a junction; Wine 8 cannot make junctions itself.
    Scenario s = alone(GetParam(), with_config("[folders]\r\n{dir}\\links=*.dll\r\n"));
    s.files["links/a.dll"] = "";
    s.files["links/sub/b.dll"] = "";
    s.files["links/other/c.dll"] = "";
    s.files["links/other/deeper/d.dll"] = "";
    RunFolder folder(s);
    std::string links = folder.path() + "/links";
    fs::create_directory_symlink("..", links + "/sub/up");       // the scan's own start
    fs::create_directory_symlink(".", links + "/sub/self");      // the folder itself
    fs::create_directory_symlink("../other", links + "/sub/side");  // not on the path: entered
    fs::create_directory_symlink("../../sub", links + "/other/deeper/back");  // onto the path only through side
    ToolRun run = folder.run(GetParam());
    std::vector<std::string> found;
    std::string dir = folder.windows_path() + "\\links\\";
    for (const auto& l : lines_of(run.report))
        if (l.find(dir) == 0) found.push_back(l.substr(dir.size(), l.find('\t') - dir.size()));
    std::sort(found.begin(), found.end());
    // Through other\deeper\back the scan reaches sub a second time (sub is
    // not on that path), and stops where back leads onto its own path.
    const std::vector<std::string> expected = {
        "a.dll",
        "other\\c.dll",
        "other\\deeper\\back\\b.dll",
        "other\\deeper\\d.dll",
        "sub\\b.dll",
        "sub\\side\\c.dll",
        "sub\\side\\deeper\\d.dll",
    };
    EXPECT_EQ(found, expected) << run.report;
}

TEST_P(Hostile, OddConfigurations) {
    // Several megabytes, most of it in a section that is not read.
    {
        std::string config = "[unknown]\r\n";
        while (config.size() < 6 * 1024 * 1024) config += std::string(200, 'x') + "\r\n";
        config += "[files]\r\nmissing.dll\r\n";
        ToolRun run = run_tool(GetParam(), alone(GetParam(), with_config(config)));
        EXPECT_NE(run.report.find(entry_line("missing.dll", "Not found")), std::string::npos);
    }
    // Headers only.
    {
        ToolRun run = run_tool(GetParam(), alone(GetParam(), with_config("[general]\r\n[files]\r\n[folders]\r\n[devices]\r\n[exfolders]\r\n")));
        std::string report = mask_time(run.report);
        EXPECT_EQ(report.substr(report.find("Created")), "Created  : <time>\r\n\r\n");
    }
    // A folder of that name: the defaults.
    {
        Scenario s;
        s.files["wzinfo.ini/"] = "";
        ToolRun run = run_tool(GetParam(), alone(GetParam(), s));
        EXPECT_EQ(run.exit_code, 0);
        std::string report = mask_time(run.report);
        EXPECT_EQ(report.substr(report.find("Created")), "Created  : <time>\r\n\r\n");
    }
}

// Every line comes out of a configuration of 100,000 entries. Most name a
// full path into a missing folder, which fails at once; every 20th is a bare
// name searched along the whole search path, which under Wine costs about
// 2 ms a miss (a case-blind look through system32), so the searches are
// spread over the whole list rather than made 100,000 times.
TEST_P(Hostile, HundredThousandFileEntries) {
    std::string config = "[files]\r\n";
    for (int i = 0; i < 100000; ++i)
        config += (i % 20 == 19 ? "m" : "C:\\absent\\m") + std::to_string(i) + ".dll\r\n";
    ToolRun run = run_tool(GetParam(), alone(GetParam(), with_config(config)));
    EXPECT_EQ(run.exit_code, 0);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = run.report.find("\tNot found\r\n", at)) != std::string::npos; ++at) ++count;
    EXPECT_EQ(count, 100000u);
}

// A .reg file's text as regedit reads it: UTF-16 with its mark.
std::string reg_file(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
}

// ASCII text as a .reg file writes the bytes of UTF-16 values ("hex(2):",
// "hex(7):"); the terminators are part of the text.
std::string utf16_hex(const std::string& text) {
    std::string hex;
    char pair[8];
    for (char c : text) {
        std::snprintf(pair, sizeof pair, "%s%02x,00", hex.empty() ? "" : ",", static_cast<unsigned char>(c));
        hex += pair;
    }
    return hex;
}

// A device of its own in the test prefix whose driver service names the
// given ImagePath; gone again with the object. The service is started on
// demand only, so that Wine never loads it.
class DeviceWithImagePath {
public:
    explicit DeviceWithImagePath(const std::string& image_path) {
        import("[" + SERVICE + "]\r\n\"Type\"=dword:00000001\r\n\"Start\"=dword:00000003\r\n\"ImagePath\"=hex(2):" +
               utf16_hex(image_path + '\0') + "\r\n\r\n[" + DEVICE + "]\r\n\"HardwareID\"=hex(7):" +
               utf16_hex(std::string(HARDWARE_ID) + '\0' + '\0') +
               "\r\n\"Service\"=\"wzinfo_long\"\r\n\"DeviceDesc\"=\"long image path\"\r\n"
               "\"ClassGUID\"=\"{4D36E97D-E325-11CE-BFC1-08002BE10318}\"\r\n");
    }
    ~DeviceWithImagePath() { import("[-" + SERVICE + "]\r\n\r\n[-" + DEVICE_GROUP + "]\r\n"); }
    DeviceWithImagePath(const DeviceWithImagePath&) = delete;
    DeviceWithImagePath& operator=(const DeviceWithImagePath&) = delete;

    static constexpr const char* HARDWARE_ID = "WZINFO\\LONG_IMAGE";

private:
    inline static const std::string SERVICE = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\wzinfo_long";
    inline static const std::string DEVICE_GROUP = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\ROOT\\WZINFO_LONG";
    inline static const std::string DEVICE = DEVICE_GROUP + "\\0000";

    static void import(const std::string& body) {
        Scenario s;
        s.files["keys.reg"] = reg_file("Windows Registry Editor Version 5.00\r\n\r\n" + body);
        s.programs.clear();
        RunFolder folder(s);
        std::string command = "cd '" + folder.path() + "' && WINEDEBUG=-all WINEPREFIX='" + std::string(WZINFO_WINEPREFIX) +
                              "' wine regedit /s keys.reg </dev/null >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
};

// Texts the platform cannot expand (32,767 characters and more) stay as
// written in both programs: the [folders] entry finds nothing, the driver's
// line reads as any missing file's, and the run goes on to its end.
TEST(LongExpansions, StayAsWrittenAndTheRunGoesOn) {
    std::string image_path;
    for (int i = 0; i < 3300; ++i) image_path += "%SystemRoot%";
    image_path += "\\x.sys";
    DeviceWithImagePath device(image_path);
    std::string config = "[general]\r\ndevicedetails=1\r\n[folders]\r\n" + std::string(32800, 'x') +
                         "\r\n[files]\r\nkernel32.dll\r\n[devices]\r\n" + DeviceWithImagePath::HARDWARE_ID + "\r\n";
    for (Program program : {Program::x86, Program::x64}) {
        ToolRun run = run_tool(program, alone(program, with_config(config)));
        EXPECT_EQ(run.exit_code, 0) << program_label(program) << run.console.substr(0, 400);
        // The 32-bit program alone reads the system folder through WoW64.
        std::size_t kernel = run.report.find(program == Program::x86 ? "C:\\windows\\syswow64\\kernel32.dll"
                                                                     : "C:\\windows\\system32\\kernel32.dll");
        ASSERT_NE(kernel, std::string::npos) << program_label(program) << run.report.substr(0, 2000);
        EXPECT_EQ(run.report.substr(kernel, run.report.find("\r\n", kernel) - kernel).find("Not found"), std::string::npos);
        EXPECT_NE(run.report.find("    service : wzinfo_long\r\n    file    : C:\\windows\\" + image_path + "\tNot found\r\n"),
                  std::string::npos)
            << program_label(program);
    }
}

// A file that another Windows program holds open.
class Holder {
public:
    Holder(const RunFolder& folder, const std::string& file, const char* mode)
        : program_(with_holder(folder), "hold_file.exe '" + file + "' " + mode) {}
    bool held() const { return program_.first_output().compare(0, 4, "held") == 0; }

private:
    // The folder, with the holding tool copied into it.
    static std::string with_holder(const RunFolder& folder) {
        std::string tool = (fs::path(WZINFO_DIST_DIR).parent_path() / "win64/fixtures/tools/hold_file.exe").string();
        fs::copy_file(tool, folder.path() + "/hold_file.exe", fs::copy_options::overwrite_existing);
        return folder.path();
    }
    WaitingProgram program_;
};

// What the system says of a file that another program holds (FormatMessage
// of ERROR_SHARING_VIOLATION, Wine's English text).
const std::string SHARING_VIOLATION_TEXT = "Sharing violation.";

TEST_P(Hostile, FilesHeldByAnotherProgram) {
    // The result file held exclusively: the run says so, with the system's
    // reason, and pauses.
    {
        Scenario s = alone(GetParam(), with_config("[files]\r\nmissing.dll\r\n"));
        s.files["wzresult.txt"] = "held";
        RunFolder folder(s);
        Holder holder(folder, "wzresult.txt", "exclusive");
        ASSERT_TRUE(holder.held());
        ToolRun run = folder.run(GetParam());
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.console, "wzresult.txt cannot be written: " + SHARING_VIOLATION_TEXT + "\r\n" + PAUSE_TEXT);
        EXPECT_EQ(run.report, "held");
    }
    // The configuration held open for writing: the 64-bit program lets no
    // writer share it and runs on the defaults; the 32-bit one reads it.
    {
        Scenario s = alone(GetParam(), with_config("[files]\r\nmissing.dll\r\n"));
        RunFolder folder(s);
        Holder holder(folder, "wzinfo.ini", "write");
        ASSERT_TRUE(holder.held());
        ToolRun run = folder.run(GetParam());
        EXPECT_EQ(run.exit_code, 0);
        bool read = run.report.find("missing.dll") != std::string::npos;
        EXPECT_EQ(read, GetParam() == Program::x86) << run.report;
    }
}

TEST_P(Hostile, FilesThatAnotherProgramHoldsOpen) {
    // Held open for writing (others may read), a module and a text file of
    // several read blocks are read as any other: versions, hash, the verdict
    // of an unsigned file. Held without sharing, a file cannot be opened at
    // all: a line of its own, no hash, and a signature that was never looked
    // at (the system's code of the open, and no source).
    Scenario s = alone(GetParam(), with_config("[general]\r\nhashes=1\r\nsignatures=1\r\njson=1\r\n[files]\r\n"
                                               "{dir}\\written.dll\r\n{dir}\\written.bin\r\n{dir}\\locked.dll\r\n"));
    // Text that does not begin as ASN.1 does ("0" is its sequence tag), which
    // Wine's trust provider would take for a signature it cannot read.
    std::string bytes = "numbers:";
    for (int i = 0; bytes.size() < 2500000; ++i) bytes += std::to_string(i * 7919) + ",";
    s.files["written.dll"] = fixture_bytes("win64", "fx_signing_base.dll");
    s.files["written.bin"] = bytes;
    s.files["locked.dll"] = fixture_bytes("win32", "fx_signing_base.dll");
    RunFolder folder(s);
    Holder module_writer(folder, "written.dll", "write");
    Holder writer(folder, "written.bin", "write");
    Holder locker(folder, "locked.dll", "exclusive");
    ASSERT_TRUE(module_writer.held() && writer.held() && locker.held());
    ToolRun run = folder.run(GetParam());
    EXPECT_EQ(run.exit_code, 0);
    std::string dir = folder.windows_path();
    auto hash_line = [&](const char* name) { return "    sha256    : " + sha256sum_of(folder.path() + "/" + name) + "\r\n"; };
    std::string expected =
        "File info\r\n\r\n" + entry_line(dir + "\\written.dll", "3.1.4.1 : 3.1.4.1 : unknown [R]") +
        hash_line("written.dll") + "    signature : not signed\r\n" + entry_line(dir + "\\written.bin", "Not a module") +
        hash_line("written.bin") + "    signature : not signed\r\n" + entry_line(dir + "\\locked.dll", "Not readable") +
        "    sha256    : unknown\r\n    signature : not verified (error 0x00000020)\r\n\r\n";
    EXPECT_EQ(report_body(run), expected);

    nlohmann::json report = nlohmann::json::parse(read_file_bytes(folder.path() + "/wzresult.json"));
    const nlohmann::json& files = report.at("files");
    ASSERT_EQ(files.size(), 3u);
    for (const nlohmann::json& written : {files[0], files[1]}) {
        EXPECT_FALSE(written.contains("readable")) << written;
        EXPECT_EQ(written.at("signature").at("verdict"), "not_signed") << written;
        EXPECT_TRUE(written.at("signature").at("source").is_null()) << written;
    }
    EXPECT_EQ(files[0].at("file_version"), "3.1.4.1");
    const nlohmann::json& locked = files[2];
    EXPECT_EQ(locked.at("found"), true);
    EXPECT_EQ(locked.at("module"), false);
    EXPECT_EQ(locked.at("readable"), false);
    EXPECT_TRUE(locked.at("sha256").is_null());
    EXPECT_EQ(locked.at("signature"),
              nlohmann::json({{"verdict", "not_verified"}, {"source", nullptr}, {"signer", nullptr}, {"status", 32}}));
}

// The open files that name the file, as /proc shows them ("fdinfo" paths):
// Wine's server holds the program's files too, with the same position.
std::vector<fs::path> open_file_infos(const std::string& path) {
    std::vector<fs::path> infos;
    std::error_code error;
    for (const auto& process : fs::directory_iterator("/proc", error)) {
        std::error_code ignored;
        for (const auto& fd : fs::directory_iterator(process.path() / "fd", ignored)) {
            std::error_code unreadable;
            if (fs::read_symlink(fd.path(), unreadable) == path)
                infos.push_back(process.path() / "fdinfo" / fd.path().filename());
        }
    }
    return infos;
}

// How far into the file the readers are: the largest position; 0 while
// none has it open.
std::uint64_t read_position(const std::vector<fs::path>& infos) {
    std::uint64_t furthest = 0;
    for (const fs::path& file : infos) {
        std::ifstream info(file);
        std::string key;
        std::uint64_t value = 0;
        while (info >> key >> value)
            if (key == "pos:") furthest = std::max(furthest, value);
    }
    return furthest;
}

TEST_P(Hostile, AFileThatShrinksWhileItIsHashed) {
    // A module followed by holes (64 GiB; 512 MiB for the 32-bit program,
    // whose address space holds no view of a GiB), cut short once the hash
    // has read 128 MiB of it: the line keeps the versions read before, the hash is unknown (never
    // the hash of the part that was read), and the run ends whole.
    Scenario s = alone(GetParam(), with_config("[general]\r\nhashes=1\r\n[files]\r\n{dir}\\shrinks.dll\r\n"
                                               "{dir}\\after.txt\r\n"));
    s.files["shrinks.dll"] = fixture_bytes("win64", "fx_signing_base.dll");
    s.files["after.txt"] = "abc";
    RunFolder folder(s);
    const std::string file = folder.path() + "/shrinks.dll";
    constexpr std::uint64_t GIB = 1ull << 30;
    const std::uint64_t size = GetParam() == Program::x64 ? 64 * GIB : GIB / 2;
    fs::resize_file(file, size);
    RunFolder::Started started = folder.start(GetParam());
    bool cut = false;
    std::vector<fs::path> infos;
    for (int i = 0; i < 200000 && !cut; ++i) {
        if (infos.empty() || i % 1000 == 0) infos = open_file_infos(file);
        std::uint64_t position = read_position(infos);
        if (position > GIB / 8 && position < size) {
            fs::resize_file(file, 12345);
            cut = true;
        }
        if (!cut) usleep(500);
    }
    ToolRun run = folder.finish(started);
    ASSERT_TRUE(cut) << "the run never read the file's middle";
    EXPECT_EQ(run.exit_code, 0) << run.wine_log;
    std::string dir = folder.windows_path();
    EXPECT_EQ(report_body(run), "File info\r\n\r\n" + entry_line(dir + "\\shrinks.dll", "3.1.4.1 : 3.1.4.1 : unknown [R]") +
                                    "    sha256    : unknown\r\n" + entry_line(dir + "\\after.txt", "Not a module") +
                                    "    sha256    : ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Run, Hostile, ::testing::Values(Program::x86, Program::x64),
                         [](const auto& info) { return program_label(info.param); });

}  // namespace
