// crashes=1 against Report.wer files written into the real report stores of
// a Wine prefix of their own (the machine's and the user's archive and
// queue): 32- and 64-bit programs, a program name beyond the code page, the
// damaged kinds, the limit, the program list, the faulting module found
// through the loaded modules and through the program's folder and replaced
// since, read by the hand-off, by the 32-bit program alone and by the 64-bit
// one, and masked by redact=1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

namespace pfs = std::filesystem;

// Name of the Wine prefix that every command and run in this file uses, so the report stores it
// empties and fills stay apart from other tests, which CTest may run side by side.
const char* const CRASH_PREFIX = "crashes";

// Runs a shell command with the prefix's environment assignments in front, Wine's debug output off
// and standard error dropped, and returns what the command prints.
std::string in_crash_prefix(const std::string& command) {
    std::string line;
    // Each assignment is followed by a space, so the assignments and the command form one shell
    // line.
    for (const std::string& assignment : prefix_env(CRASH_PREFIX)) line += assignment + " ";
    return output_of(line + "WINEDEBUG=-all " + command + " 2>/dev/null");
}

// Keeps the text before the first CR or LF. cmd's echo ends its line with CRLF, so without this
// the path would carry a trailing CR. Text with no line end is returned whole.
std::string crash_first_line(std::string text) {
    std::size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

// A data folder of the prefix (ProgramData, LOCALAPPDATA) on the host, as
// the prefix's own programs name it.
pfs::path prefix_folder(const char* variable) {
    // Works in two steps: cmd expands the variable to its Windows form, then winepath -u maps that
    // form to the host path. Both outputs lose their line end.
    std::string windows = crash_first_line(in_crash_prefix(std::string("wine cmd /c echo %") + variable + "%"));
    return crash_first_line(in_crash_prefix("winepath -u '" + windows + "'"));
}

enum CrashStore { machine_archive, machine_queue, user_archive, user_queue };

// Maps a store to its host folder. For example, user_queue gives LOCALAPPDATA's host folder
// followed by Microsoft/Windows/WER/ReportQueue, and machine_archive gives ProgramData's host
// folder followed by Microsoft/Windows/WER/ReportArchive.
pfs::path store_folder(CrashStore store) {
    // Static, so the four Wine invocations behind the two host folders run once per process rather
    // than on every call.
    static const pfs::path machine = prefix_folder("ProgramData"), user = prefix_folder("LOCALAPPDATA");
    pfs::path data = store == user_archive || store == user_queue ? user : machine;
    return data / "Microsoft/Windows/WER" / (store == machine_archive || store == user_archive ? "ReportArchive"
                                                                                               : "ReportQueue");
}

// The fields the platform documents for an application crash, as the
// service writes them; `loaded` are LoadedModule[0], [1], ...
struct Crash {
    // The fields are filled positionally by aggregate initialisation below, so their order here is
    // the order of every Crash{...} list in this file.
    std::string event_type = "APPCRASH";
    // Seconds since 1970 in UTC; wer_bytes turns this value into the EventTime line.
    long long unix_time = 0;
    std::string program, version, path, module, module_version, code, offset, report_id;
    std::vector<std::string> loaded;
    // False leaves the EventType line out, which gives the damaged "names no event type" case.
    bool with_event_type = true;
};

// Builds a Report.wer as key=value lines, each ended by CRLF, then encodes them through utf16le
// behind the FF FE byte-order mark. The damaged cases are made by cutting or replacing these
// bytes.
std::string wer_bytes(const Crash& c) {
    std::vector<std::pair<std::string, std::string>> lines = {{"Version", "1"}};
    if (c.with_event_type) lines.push_back({"EventType", c.event_type});
    // Seconds since 1970 become 100-nanosecond ticks since 1601, and 11644473600 seconds lie
    // between the two starts. For example, 1709648551 becomes (1709648551 + 11644473600) *
    // 10000000, which the report shows as 2024-03-05 14:22:31 UTC.
    lines.push_back({"EventTime", std::to_string((c.unix_time + 11644473600LL) * 10000000LL)});
    lines.push_back({"ReportIdentifier", c.report_id});
    // The eight signature pairs come in a fixed order, so Sig[0] is Application Name and Sig[7] is
    // Exception Offset. The two timestamps are fixed values.
    const std::pair<const char*, std::string> sig[] = {
        {"Application Name", c.program},      {"Application Version", c.version},
        {"Application Timestamp", "6578a1b2"}, {"Fault Module Name", c.module},
        {"Fault Module Version", c.module_version}, {"Fault Module Timestamp", "9c1d2e3f"},
        {"Exception Code", c.code},           {"Exception Offset", c.offset}};
    // Each pair yields a Sig[i].Name line and a Sig[i].Value line with the same index.
    for (std::size_t i = 0; i < std::size(sig); ++i) {
        lines.push_back({"Sig[" + std::to_string(i) + "].Name", sig[i].first});
        lines.push_back({"Sig[" + std::to_string(i) + "].Value", sig[i].second});
    }
    // LoadedModule lines keep the vector's order and indices, starting at 0; an empty vector
    // writes none.
    for (std::size_t i = 0; i < c.loaded.size(); ++i)
        lines.push_back({"LoadedModule[" + std::to_string(i) + "]", c.loaded[i]});
    lines.push_back({"FriendlyEventName", "Stopped working"});
    lines.push_back({"AppName", "Crash Test"});
    lines.push_back({"AppPath", c.path});
    std::string text;
    for (const auto& [key, value] : lines) text += key + "=" + value + "\r\n";
    // UTF-16 text always has an even byte count, and the cut case breaks this by dropping one
    // byte.
    return "\xFF\xFE" + utf16le(text);
}

// Report folders made in the prefix's stores, removed with their files.
struct MadeCrashReports {
    std::vector<pfs::path> folders;
    // Empties all four stores of the prefix before anything is written, so reports left by an
    // earlier run cannot join the counts and orders that the tests check.
    MadeCrashReports() {
        // A run killed before its clean-up leaves its folders behind.
        for (CrashStore s : {machine_archive, machine_queue, user_archive, user_queue})
            pfs::remove_all(store_folder(s));
    }
    // Removes only the folders made through folder(); the stores themselves stay.
    ~MadeCrashReports() {
        for (const pfs::path& folder : folders) pfs::remove_all(folder);
    }
    // Creates the report folder, along with any missing stores above it, and records it for
    // removal. Calling it twice with the same name records the path twice, which is harmless
    // because remove_all of a missing path removes nothing.
    pfs::path folder(CrashStore store, const std::string& name) {
        pfs::path path = store_folder(store) / name;
        pfs::create_directories(path);
        folders.push_back(path);
        return path;
    }
    void add(CrashStore store, const std::string& name, const std::string& bytes) {
        // Binary mode writes the CRLF and UTF-16 bytes unchanged and replaces any Report.wer
        // already there.
        std::ofstream(folder(store, name) / "Report.wer", std::ios::binary) << bytes;
    }
};

// The folder above WZINFO_DIST_DIR, under which the win32 and win64 builds keep their fixtures.
pfs::path crash_fixture_builds() { return pfs::path(WZINFO_DIST_DIR).parent_path(); }

// Replaces every "{dir}" (five characters) with dir, searching again from the start after each
// replacement.
std::string crash_replace_dir(std::string text, const std::string& dir) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, dir);
    return text;
}

// Returns the report from its "Crash info" heading to the end, skipping the CRLF before the
// heading. An absent heading gives an empty string, so every later find or prefix comparison fails
// visibly.
std::string crash_section_of(const std::string& report) {
    std::size_t at = report.find("\r\nCrash info\r\n\r\n");
    return at == std::string::npos ? std::string() : report.substr(at + 2);
}

// Turns each bare LF into CRLF, so expected text written with \n matches the report's line ends.
// The input must not already hold CRLF.
std::string crash_crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// One way of starting the tool: a label for failure messages, the program that is started, and
// whether the other program is also in the run folder.
struct CrashRun {
    const char* label;
    Program started;
    bool both_in_folder;
};
// The hand-off starts the 32-bit program with both programs present, the second run is built
// through alone() for the 32-bit program, and the third starts the 64-bit program.
const CrashRun CRASH_RUNS[] = {
    {"hand-off", Program::x86, true}, {"32-bit alone", Program::x86, false}, {"64-bit", Program::x64, true}};

ToolRun run_crashes(const RunFolder& folder, const CrashRun& r) {
    return folder.run(r.started, prefix_env(CRASH_PREFIX));
}

// The config always turns pause off and json and crashes on, and the case's own lines are appended
// after crashes=1.
Scenario crash_scenario(const std::string& config, const CrashRun& r) {
    Scenario s = with_config("[general]\r\npause=0\r\njson=1\r\ncrashes=1\r\n" + config);
    return r.both_in_folder ? s : alone(r.started, s);
}

// The crashes of both kinds of program and the damaged folders, in one
// layout that every run reads: the 64-bit program's core.dll is among its
// loaded modules, the 32-bit one's only in its folder, and both files are
// 3.4.2.10 now where the reports say 3.4.1.7.
void every_fact_of_every_store_by_every_program() {
    // Declared outside the loop, so the stores are emptied once and each run's three reports
    // overwrite the same folders.
    MadeCrashReports made;
    // The values follow Crash's field order: type, time, program, version, path, module, module
    // version, code, offset, report id, loaded modules, with event type.
    Crash x64{"APPCRASH", 1709648551, "crashy64.exe", "2.0.0.1", "{dir}\\app64\\crashy64.exe", "core.dll",
              "3.4.1.7", "c0000005", "000000000001a2b4", "5d3f1c7e-2b4a-4e8f-9a61-0c2d7b9e4f10", {}, true};
    // CORE.DLL is in capitals, so the fault module core.dll must be matched to this loaded module
    // without regard to letter case.
    x64.loaded = {"{dir}\\app64\\crashy64.exe", "C:\\windows\\SYSTEM32\\ntdll.dll", "{dir}\\app64\\CORE.DLL"};
    Crash x86{"BEX", 1709562151, "отчёт.exe", "1.5", "{dir}\\app32\\отчёт.exe", "core.dll", "3.4.1.7",
              "c0000409", "0001f00d", "", {}, true};
    x86.loaded = {"{dir}\\app32\\отчёт.exe", "C:\\windows\\SysWOW64\\ntdll.dll"};
    // A module that is neither loaded nor in the folder, with an empty module version. no_type
    // copies it and drops only the EventType line.
    Crash missing{"APPCRASH", 1709475751, "starter.exe", "1.0", "{dir}\\starter.exe", "gone.dll", "", "c0000135",
                  "0", "", {}, true};
    Crash no_type = missing;
    no_type.with_event_type = false;
    // Each damaged folder, and the reason the section gives for it.
    const std::string damaged[][2] = {
        {"AppCrash_cut.exe_1", "Report.wer is cut short"},
        {"AppCrash_ascii.exe_1", "Report.wer is not UTF-16 text"},
        {"AppCrash_notype.exe_1", "Report.wer names no event type"},
        {"AppCrash_huge.exe_1", "Report.wer is larger than 1 MiB"},
        {"AppCrash_empty.exe_1", "no Report.wer in the folder"},
    };
    // The Windows form of ProgramData, used for the expected folder line; store_folder holds only
    // host paths.
    const std::string machine = crash_first_line(in_crash_prefix("wine cmd /c echo %ProgramData%"));
    for (const CrashRun& r : CRASH_RUNS) {
        // Each run gets its own folder, so {dir} differs per run and the reports are rebuilt from
        // the templates every time.
        RunFolder folder(crash_scenario("", r));
        std::string dir = folder.windows_path();
        for (const char* bits : {"32", "64"}) {
            // Puts the newer fixture, as core.dll, into app32 and app64 of the run folder, taken
            // from the build of the matching bitness.
            pfs::create_directories(folder.path() + "/app" + bits);
            pfs::copy_file(crash_fixture_builds() / (std::string("win") + bits) / "fixtures/fx_core_new.dll",
                           folder.path() + "/app" + bits + "/core.dll");
        }
        // Takes the Crash by value so the templates keep {dir} for the next run.
        auto in_dir = [&](Crash c) {
            c.path = crash_replace_dir(c.path, dir);
            for (std::string& path : c.loaded) path = crash_replace_dir(path, dir);
            return wer_bytes(c);
        };
        made.add(machine_archive, "AppCrash_crashy64.exe_1", in_dir(x64));
        made.add(user_archive, "AppCrash_отчёт.exe_1", in_dir(x86));
        made.add(machine_queue, "AppCrash_starter.exe_1", in_dir(missing));
        std::string cut = in_dir(missing);
        // Dropping the last byte leaves an odd byte count, which cannot be whole UTF-16 text.
        made.add(user_queue, damaged[0][0], cut.substr(0, cut.size() - 1));
        // Plain ASCII with no byte-order mark.
        made.add(user_queue, damaged[1][0], "EventType=APPCRASH\r\n");
        made.add(user_queue, damaged[2][0], in_dir(no_type));
        made.add(user_queue, damaged[3][0], "");
        // Grows the empty file to 50 MiB (50 << 20), far past the 1 MiB limit named in its reason.
        pfs::resize_file(store_folder(user_queue) / damaged[3][0] / "Report.wer", 50 << 20);
        // Only the folder is made, with no Report.wer inside.
        made.folder(user_queue, damaged[4][0]);

        ToolRun run = run_crashes(folder, r);
        ASSERT_EQ(run.exit_code, 0) << r.label << "\n" << run.wine_log;
        std::string shown = crash_section_of(run.report);
        // The exact start of the section: the x64 crash, its module's file entry, then the x86
        // crash up to its exception line. Offsets are printed in hex without leading zeros and
        // codes in capitals, so 000000000001a2b4 becomes 0x1A2B4.
        std::string expected = crash_crlf(crash_replace_dir(
            "Crash info\n\n"
            "Crash at 2024-03-05 14:22:31 UTC (APPCRASH)\n"
            "    program   : crashy64.exe, version 2.0.0.1\n"
            "    path      : {dir}\\app64\\crashy64.exe\n"
            "    module    : core.dll, version 3.4.1.7, offset 0x1A2B4\n"
            "    exception : 0xC0000005 (access violation)\n"
            "    report id : 5d3f1c7e-2b4a-4e8f-9a61-0c2d7b9e4f10\n"
            "    folder    : " + machine + "\\Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_crashy64.exe_1\n",
            dir));
        expected += entry_line(dir + "\\app64\\CORE.DLL", "3.4.2.10 : 3.4.2.10 : unknown [R]") +
                    crash_crlf("\nCrash at 2024-03-04 14:22:31 UTC (BEX)\n"
                         "    program   : ?????.exe, version 1.5\n"
                         "    path      : " + dir + "\\app32\\?????.exe\n"
                         "    module    : core.dll, version 3.4.1.7, offset 0x1F00D\n"
                         "    exception : 0xC0000409 (stack buffer overrun (fail fast))\n");
        EXPECT_EQ(shown.substr(0, expected.size()), expected) << r.label << "\n" << shown;
        // The x86 crash's core.dll is found through the program's folder and appears later in the
        // section, under the lower-case name it was copied to.
        EXPECT_NE(shown.find(entry_line(dir + "\\app32\\core.dll", "3.4.2.10 : 3.4.2.10 : unknown [R]")),
                  std::string::npos) << r.label << "\n" << shown;
        // starter.exe's entry is recognised by its exception text and by the line saying gone.dll
        // was found in neither place.
        EXPECT_NE(shown.find(crash_crlf("    exception : 0xC0000135 (a DLL needed at start is missing)\n")),
                  std::string::npos) << r.label;
        EXPECT_NE(shown.find(crash_crlf("    now       : neither the loaded modules nor the program's folder hold "
                                  "gone.dll\n")),
                  std::string::npos) << r.label;
        // substr(9) drops "AppCrash_", which is then written back after the backslash, so each
        // check needs the folder path to end in that name with its reason line right after.
        for (const auto& d : damaged)
            EXPECT_NE(shown.find(crash_crlf("\\AppCrash_" + d[0].substr(9) + "\n    reason    : " + d[1] + "\n")),
                      std::string::npos) << r.label << " " << d[0] << "\n" << shown;
        // The section is the report's last.
        EXPECT_EQ(shown.substr(shown.size() - 4), "\r\n\r\n") << r.label;

        std::string json_path = folder.path() + "/wzresult.json";
        // ordered_json keeps the members in file order, so the last key checked below is the last
        // one written.
        nlohmann::ordered_json doc = nlohmann::ordered_json::parse(read_file_bytes(json_path));
        ASSERT_FALSE(doc.empty()) << r.label;
        EXPECT_EQ(std::prev(doc.end()).key(), "crashes") << r.label;
        nlohmann::ordered_json crashes = doc["crashes"];
        // Three readable reports; the five damaged folders are counted apart, under "damaged".
        ASSERT_EQ(crashes["reports"].size(), 3u) << r.label;
        const nlohmann::ordered_json& first = crashes["reports"][0];
        EXPECT_EQ(first["time"], "2024-03-05T14:22:31Z") << r.label;
        EXPECT_EQ(first["store"], "machine_archive") << r.label;
        EXPECT_EQ(first["fault_file_found_by"], "loaded_modules") << r.label;
        EXPECT_EQ(first["fault_file"]["file_version"], "3.4.2.10") << r.label;
        EXPECT_EQ(first["fault_module_version"], "3.4.1.7") << r.label;
        EXPECT_EQ(first["exception_symbol"], "STATUS_ACCESS_VIOLATION") << r.label;
        EXPECT_EQ(first["loaded_modules"].size(), 3u) << r.label;
        const nlohmann::ordered_json& second = crashes["reports"][1];
        EXPECT_EQ(second["program"], "отчёт.exe") << r.label;
        EXPECT_EQ(second["store"], "user_archive") << r.label;
        EXPECT_EQ(second["fault_file_found_by"], "program_folder") << r.label;
        // starter.exe is the third and oldest report, from the machine's queue.
        EXPECT_EQ(crashes["reports"][2]["fault_file_found_by"], "neither") << r.label;
        EXPECT_EQ(crashes["reports"][2]["store"], "machine_queue") << r.label;
        EXPECT_EQ(crashes["damaged"].size(), std::size(damaged)) << r.label;
        // Three reports are under the limit, so none is left over.
        EXPECT_EQ(crashes["more_reports"], 0) << r.label;
        EXPECT_EQ(schema_faults({json_path}), "") << r.label;
        // The damaged folders are removed after each run, and the next run makes them again.
        for (const auto& d : damaged) pfs::remove_all(store_folder(user_queue) / d[0]);
    }
}

// The limit, the program list, the empty stores, the masking and a 64-bit
// program's system module, each against a layout of its own.
void limit_filter_empty_stores_redaction_and_system_modules() {
    // Each case builds its own layout and run. Its shown strings must appear in the section and
    // its hidden ones must not.
    struct Case {
        const char* name;
        int reports;          // crashes of app.exe, a day apart, in the user's archive
        bool system_module;   // and one of a 64-bit program in kernelbase.dll of System32
        std::string config;   // after crashes=1
        const CrashRun* run;
        std::vector<std::string> shown, hidden;  // in the section's text
    } cases[] = {
        {"none at all", 0, false, "", &CRASH_RUNS[0], {"Crash info\r\n\r\nNo crash reports\r\n\r\n"}, {"Crash at"}},
        {"the newest 50 and how many more", 53, false, "", &CRASH_RUNS[0],
         {"Crash at 2024-02-22 ", "\r\n4 more crash reports, older than those above\r\n"},
         {"Crash at 2024-01-01 ", "Crash at 2024-01-02 "}},
        {"only the listed programs, any letter case", 2, false, "[crashes]\r\nOTHER.EXE\r\n", &CRASH_RUNS[0],
         {"    program   : other.exe, version 9.0\r\n"}, {"program   : app.exe"}},
        {"a listed program without reports", 2, false, "[crashes]\r\nnothere.exe\r\n", &CRASH_RUNS[0],
         {"No crash reports of the programs listed\r\n"}, {"Crash at"}},
        {"profile paths and names masked", 1, false, "redact=1\r\n", &CRASH_RUNS[0],
         {"    folder    : %USERPROFILE%\\", "    path      : %USERPROFILE%\\App\\app.exe\r\n"}, {}},
        // The 32-bit program alone must not read SysWOW64's copy in its place.
        {"the real System32 by the 32-bit program alone", 0, true, "hashes=1\r\n", &CRASH_RUNS[1],
         {"C:\\windows\\SYSTEM32\\kernelbase.dll"}, {}},
        {"the real System32 by the 64-bit program", 0, true, "hashes=1\r\n", &CRASH_RUNS[2],
         {"C:\\windows\\SYSTEM32\\kernelbase.dll"}, {}},
    };
    // The profile in Windows form, used both as the reports' program path and to find the user
    // name that redact=1 must hide.
    std::string profile = crash_first_line(in_crash_prefix("wine cmd /c echo %USERPROFILE%"));
    // winepath is a 32-bit program: a path into System32 would reach SysWOW64.
    std::string kernelbase =
        (pfs::path(crash_first_line(in_crash_prefix("winepath -u 'C:\\windows'"))) / "system32/kernelbase.dll")
            .string();
    // Hash of System32's kernelbase.dll on the host, which the system-module cases expect on its
    // sha256 line. The length check stops the test if no 64-digit hex digest came back.
    std::string kernelbase_hash = sha256sum_of(kernelbase);
    ASSERT_EQ(kernelbase_hash.size(), 64u) << kernelbase;
    for (const Case& c : cases) {
        const CrashRun& r = *c.run;
        // Inside the loop, so each case starts from empty stores and removes its own folders when
        // it ends.
        MadeCrashReports made;
        // Times start at 1704110400 and step by 86400 seconds. With 53 reports, i=52 falls on
        // 2024-02-22, the newest shown, while i=0..2 (January 1 to 3) fall outside the newest 50.
        for (int i = 0; i < c.reports; ++i) {
            Crash crash{"APPCRASH", 1704110400LL + i * 86400LL, "app.exe", "1.0", profile + "\\App\\app.exe",
                        "core.dll", "3.4.1.7", "c0000005", "10", "", {}, true};
            made.add(user_archive, "AppCrash_app.exe_" + std::to_string(i), wer_bytes(crash));
        }
        // other.exe is older than every app.exe report, so with 53 reports it joins the three left
        // out, giving "4 more".
        if (c.reports > 0) {
            Crash other{"APPCRASH", 1700000000, "other.exe", "9.0", "C:\\Other\\other.exe", "x.dll", "1", "c0000005",
                        "1", "", {}, true};
            made.add(machine_queue, "AppCrash_other.exe_1", wer_bytes(other));
        }
        // A 64-bit program's crash in kernelbase.dll, with its loaded module spelled under
        // SYSTEM32.
        if (c.system_module) {
            Crash system{"APPCRASH", 1710000000, "sys64.exe", "1.0", "C:\\Tools\\sys64.exe", "KernelBase.dll",
                         "10.0.19041.1", "c0000005", "2", "", {"C:\\Tools\\sys64.exe",
                         "C:\\windows\\SYSTEM32\\kernelbase.dll"}, true};
            made.add(machine_archive, "AppCrash_sys64.exe_1", wer_bytes(system));
        }
        RunFolder folder(crash_scenario(c.config, r));
        ToolRun run = run_crashes(folder, r);
        ASSERT_EQ(run.exit_code, 0) << c.name << "\n" << run.wine_log;
        std::string shown = crash_section_of(run.report);
        for (const std::string& s : c.shown) EXPECT_NE(shown.find(s), std::string::npos) << c.name << "\n" << shown;
        for (const std::string& s : c.hidden) EXPECT_EQ(shown.find(s), std::string::npos) << c.name << "\n" << shown;
        std::string json = read_file_bytes(folder.path() + "/wzresult.json");
        if (c.config.find("redact=1") != std::string::npos) {
            // The last component of the profile path is the user name.
            std::string user = profile.substr(profile.find_last_of('\\') + 1);
            EXPECT_EQ(run.report.find("\\" + user + "\\"), std::string::npos) << run.report;
            // JSON escapes each backslash, so the name between path separators appears in the file
            // as \\name\\.
            EXPECT_EQ(json.find("\\\\" + user + "\\\\"), std::string::npos) << json;
        }
        // The kernelbase line must carry the host file's hash. With the 32-bit program alone, this
        // shows that System32 was read rather than SysWOW64.
        if (c.system_module)
            EXPECT_NE(shown.find("    sha256    : " + kernelbase_hash + "\r\n"), std::string::npos) << c.name << "\n"
                                                                                                << shown;
        EXPECT_EQ(schema_faults({folder.path() + "/wzresult.json"}), "") << c.name;
    }
}

// One test, not two: every layout empties the prefix's report stores
// first, and CTest runs tests side by side.
TEST(CrashInfoReport, ReportStoresOfAPrefixOfTheirOwn) {
    {
        // The trace names the group in failure messages; the block ends it before the second trace
        // begins.
        SCOPED_TRACE("every fact of every store by every program");
        every_fact_of_every_store_by_every_program();
    }
    SCOPED_TRACE("the limit, the program list, empty stores, masking, system modules");
    limit_filter_empty_stores_redaction_and_system_modules();
}

}  // namespace
