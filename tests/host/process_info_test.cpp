#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/run_config.h"
#include "files/wildcard_match.h"
#include "processes/process_selection.h"
#include "sections/process_info/process_info.h"
#include "sections/process_info/process_info_json.h"
#include "sections/process_info/process_info_redact.h"
#include "text/upper_case.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace {

WideText pi_wide(const char* utf8) { return utf8_to_wide(utf8, std::char_traits<char>::length(utf8)); }

const WideChar* pi_upper() { return system_upper_case().data(); }

std::vector<ListedProcess> pi_running() {
    return {{0, pi_wide("[System Process]")}, {4, pi_wide("System")},       {120, pi_wide("App.EXE")},
            {130, pi_wide("helper.exe")},     {140, pi_wide("app.exe")},    {150, pi_wide("Приложение.exe")}};
}

TEST(ProcessSelection, PatternsPickEachProcessOnceInAnyCase) {
    const struct {
        std::vector<const char*> patterns;
        std::vector<std::uint32_t> picked;
        std::vector<bool> matched;
    } cases[] = {
        {{"app.exe"}, {120, 140}, {true}},
        {{"*"}, {4, 120, 130, 140, 150}, {true}},  // never the idle process
        {{"a*", "*.exe"}, {120, 130, 140, 150}, {true, true}},
        {{"h?lper.exe", "none*.exe"}, {130}, {true, false}},
        {{"приложение.EXE"}, {150}, {true}},
        {{"[a-b]pp.exe"}, {120, 140}, {true}},
    };
    for (const auto& c : cases) {
        std::vector<WideText> patterns;
        for (const char* p : c.patterns) patterns.push_back(pi_wide(p));
        ProcessSelection s = select_processes(pi_running(), patterns, pi_upper());
        std::vector<std::uint32_t> picked;
        for (const ListedProcess& p : s.processes) picked.push_back(p.pid);
        EXPECT_EQ(picked, c.picked) << c.patterns[0];
        EXPECT_EQ(s.pattern_matched, c.matched) << c.patterns[0];
    }
}

ProcessImage pi_fake_read(const ListedProcess& p) {
    ProcessImage image;
    image.pid = p.pid;
    image.image_path = pi_wide(p.pid == 140 ? "C:\\b\\app.exe" : "C:\\A\\app.exe");
    return image;
}

TEST(ProcessSelection, ReadProcessesAreSortedByPathThenId) {
    ProcessPort port;
    port.read_process = pi_fake_read;
    std::vector<ProcessImage> images = read_processes(port, {{140, pi_wide("app.exe")}, {150, pi_wide("x")}, {120, pi_wide("y")}}, pi_upper());
    std::vector<std::uint32_t> order;
    for (const ProcessImage& i : images) order.push_back(i.pid);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{120, 150, 140}));
}

// A file system of a few files; counts how often each line is asked.
struct ProcessFakeFiles {
    std::map<std::string, std::string> versions;  // upper-case path -> version
    std::map<std::string, int> asked;
    ProcessFiles files() {
        ProcessFiles f;
        f.file_line = [this](const WideText& path) {
            FileLine line;
            line.path = path;
            std::string key = wide_to_utf8(upper_case_text(path.c_str(), pi_upper()));
            ++asked[key];
            line.found = versions.count(key) > 0;
            line.module = line.found;
            if (line.found) line.file_version = pi_wide(versions[key].c_str());
            return line;
        };
        f.folder_files = [this](const WideText& folder) {
            std::string prefix = wide_to_utf8(upper_case_text(folder.c_str(), pi_upper())) + "\\";
            ++asked["listing " + prefix];
            std::vector<WideText> names;
            for (const auto& [path, version] : versions)
                if (path.rfind(prefix, 0) == 0 && path.find('\\', prefix.size()) == std::string::npos)
                    names.push_back(pi_wide(path.substr(prefix.size()).c_str()));
            return names;
        };
        return f;
    }
};

TEST(ProcessModules, MarksModulesFromElsewhereAndTheFolderCopyNotLoaded) {
    ProcessFakeFiles fs;
    fs.versions = {{"C:\\APP\\APP.EXE", "1.0.0.0"},         {"C:\\APP\\CORE.DLL", "3.4.2.10"},
                   {"C:\\LIB\\CORE.DLL", "3.4.1.7"},        {"C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL", "10.0"},
                   {"C:\\APP\\PLUGINS\\P.DLL", "1.0"},      {"C:\\APP\\KERNEL32.DLL", "9.9"},
                   {"C:\\TOOLS\\HOOK.DLL", "2.0"}};
    ProcessImage image;
    image.image_path = pi_wide("C:\\App\\app.exe");
    image.modules = {pi_wide("C:\\App\\app.exe"), pi_wide("C:\\Windows\\System32\\kernel32.dll"), pi_wide("C:\\lib\\core.dll"),
                     pi_wide("C:\\App\\plugins\\p.dll"), pi_wide("C:\\tools\\hook.dll"), pi_wide("c:\\app\\CORE.dll")};
    ProcessRecord record;
    ProcessFileCache cache;
    fill_process_modules(image, pi_wide("C:\\WINDOWS"), fs.files(), pi_upper(), &record, &cache);
    const struct {
        bool outside;
        const char* folder_copy;
    } expected[] = {{false, nullptr},      {false, "C:\\App\\kernel32.dll"}, {true, "C:\\App\\core.dll"},
                    {false, nullptr},      {true, nullptr},                  {false, nullptr}};
    ASSERT_EQ(record.modules.size(), std::size(expected));
    for (std::size_t i = 0; i < record.modules.size(); ++i) {
        EXPECT_EQ(record.modules[i].outside, expected[i].outside) << i;
        ASSERT_EQ(record.modules[i].folder_copy.has_value(), expected[i].folder_copy != nullptr) << i;
        if (expected[i].folder_copy)
            EXPECT_EQ(wide_to_utf8(record.modules[i].folder_copy->path), expected[i].folder_copy) << i;
    }
    EXPECT_EQ(wide_to_utf8(*record.modules[2].line.file_version), "3.4.1.7");
    EXPECT_EQ(wide_to_utf8(*record.modules[2].folder_copy->file_version), "3.4.2.10");

    // A process whose image path is unknown (its listed name alone) marks nothing.
    ProcessImage unnamed = image;
    unnamed.image_path = pi_wide("app.exe");
    ProcessRecord bare;
    fill_process_modules(unnamed, pi_wide("C:\\WINDOWS"), fs.files(), pi_upper(), &bare, &cache);
    for (const ProcessModule& m : bare.modules) EXPECT_FALSE(m.outside || m.folder_copy) << wide_to_utf8(m.line.path);

    // A second process loading the same files asks none of them again, nor
    // lists the program's folder again.
    ProcessRecord second;
    fill_process_modules(image, pi_wide("C:\\WINDOWS"), fs.files(), pi_upper(), &second, &cache);
    for (const auto& [path, count] : fs.asked) EXPECT_EQ(count, 1) << path;
}

TEST(ProcessInfoText, ProcessesMarksAndUnmatchedPatterns) {
    ProcessInfoReport report;
    report.reads_32_bit_only = true;
    ProcessRecord app;
    app.pid = 1234;
    app.image_path = pi_wide("C:\\App\\app.exe");
    app.is_32_bit = true;
    ProcessModule core;
    core.line.path = pi_wide("C:\\lib\\core.dll");
    core.outside = true;
    FileLine copy;
    copy.path = pi_wide("C:\\App\\core.dll");
    core.folder_copy = copy;
    app.modules.push_back(core);
    ProcessRecord denied;
    denied.pid = 8;
    denied.image_path = pi_wide("winlogon.exe");
    denied.reading = ProcessReading::not_opened;
    denied.reason = "Access denied.";
    ProcessRecord wide;
    wide.pid = 9;
    wide.image_path = pi_wide("C:\\x64\\tool.exe");
    wide.reading = ProcessReading::other_bitness;
    report.processes = {app, denied, wide};
    report.unmatched_patterns = {pi_wide("none*.exe")};
    std::string field(35 - 15, ' ');  // the paths below are 15 characters long
    EXPECT_EQ(process_info_text(report),
              "Process info\n\n"
              "The 32-bit program cannot read the modules of 64-bit processes\n\n"
              "Process C:\\App\\app.exe (PID 1234, 32-bit)\n"
              "C:\\lib\\core.dll" + field + "\tNot found\n"
              "    outside   : loaded from outside the program's and the Windows folders\n"
              "C:\\App\\core.dll" + field + "\tNot found\n"
              "    not loaded: the process loaded C:\\lib\\core.dll\n"
              "\n"
              "Process winlogon.exe (PID 8, 64-bit)\n"
              "    not opened: Access denied.\n"
              "\n"
              "Process C:\\x64\\tool.exe (PID 9, 64-bit)\n"
              "    not read  : a 64-bit process\n"
              "\n"
              "No process matches none*.exe\n\n");
    Json json = process_info_json(report);
    EXPECT_EQ(json["reads_32_bit_only"], true);
    EXPECT_EQ(json["processes"][0]["pid"], 1234);
    EXPECT_EQ(json["processes"][0]["bits"], 32);
    EXPECT_EQ(json["processes"][0]["modules"][0]["outside"], true);
    EXPECT_EQ(json["processes"][0]["modules"][0]["folder_copy"]["path"], "C:\\App\\core.dll");
    EXPECT_EQ(json["processes"][1]["reading"], "not_opened");
    EXPECT_EQ(json["processes"][1]["reason"], "Access denied.");
    EXPECT_EQ(json["processes"][2]["reading"], "other_bitness");
    EXPECT_EQ(json["unmatched"], Json::array({"none*.exe"}));
}

TEST(ProcessInfoConfig, ProcessesSectionKeepsEachPatternWhole) {
    RunConfig config;
    // A configuration with a byte-order mark keeps names beyond the code page.
    read_config_wide(&config, pi_wide("[processes]\napp*.exe\n*\n[files]\nx.dll\n[Processes]\nПрограмма.exe\n"));
    std::vector<std::string> patterns;
    for (const WideText& p : config.process_patterns) patterns.push_back(wide_to_utf8(p));
    EXPECT_EQ(patterns, (std::vector<std::string>{"app*.exe", "*", "Программа.exe"}));
    free_config(&config);
    EXPECT_TRUE(config.process_patterns.empty());
}

}  // namespace

namespace {

TEST(ProcessInfoRedaction, ImagesModulesAndFolderCopiesUnderTheProfileAreMasked) {
    RedactionNames names;
    names.user_profiles = {pi_wide("C:\\Users\\anna")};
    names.names = {{MaskedKind::user_name, pi_wide("anna"), placeholder_of(MaskedKind::user_name)}};
    Redactor redactor(names, ascii_case_table());
    ProcessInfoReport report;
    ProcessRecord process;
    process.image_path = pi_wide("C:\\Users\\anna\\AppData\\Local\\App\\app.exe");
    ProcessModule module;
    module.line.path = pi_wide("C:\\Tools\\anna\\core.dll");
    module.line.file_version = pi_wide("3.4.1.7");
    FileLine copy;
    copy.path = pi_wide("C:\\Users\\anna\\AppData\\Local\\App\\core.dll");
    module.folder_copy = copy;
    process.modules.push_back(module);
    report.processes.push_back(process);
    report.unmatched_patterns = {pi_wide("anna*.exe")};
    redact_process_info(redactor, &report);
    const ProcessRecord& shown = report.processes[0];
    EXPECT_EQ(wide_to_utf8(shown.image_path), "%USERPROFILE%\\AppData\\Local\\App\\app.exe");
    EXPECT_EQ(wide_to_utf8(shown.modules[0].line.path), "C:\\Tools\\<user>\\core.dll");
    EXPECT_EQ(wide_to_utf8(*shown.modules[0].line.file_version), "3.4.1.7");
    EXPECT_EQ(wide_to_utf8(shown.modules[0].folder_copy->path), "%USERPROFILE%\\AppData\\Local\\App\\core.dll");
    EXPECT_EQ(wide_to_utf8(report.unmatched_patterns[0]), "<user>*.exe");
}

}  // namespace
