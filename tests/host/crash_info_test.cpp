/*
 * Checks the crash info section from its build step to how its text is read back. crash_info_of
 * turns a CrashReportList into a CrashInfoReport, asking a FakeDisk callback about each candidate
 * fault-module file. crash_info_text, crash_info_json and redact_crash_info then render or mask
 * that report. Some tests shape a CrashInfoReport by hand to reach text cases directly. The last
 * test feeds the printed text to load_report and table_rows to check the rows a comparison gets.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "compare/report_load.h"
#include "compare/report_table.h"
#include "privacy/redactor.h"
#include "sections/crash_info/crash_info.h"
#include "sections/crash_info/crash_info_json.h"
#include "sections/crash_info/crash_info_redact.h"
#include "text/upper_case.h"

namespace {

using Wide = std::basic_string<WideChar>;

// The disk as the section sees it: the files that exist, with a version.
struct FakeDisk {
    // Keys are exact paths, so a lookup that differs only in letter case misses. reads counts
    // every call of the callback.
    std::map<Wide, Wide> versions;
    int reads = 0;

    // The callback keeps a pointer to this disk, so the disk must outlive its use. A known path
    // comes back found, as a module, with its version as both the file and the module-info
    // version.
    CrashFileLine file_line() {
        return [this](const Wide& path) {
            ++reads;
            FileLine line;
            line.path = path;
            auto found = versions.find(path);
            line.found = found != versions.end();
            line.module = line.found;
            if (line.found) line.file_version = line.module_info_version = found->second;
            return line;
        };
    }
};

// Fills every field of one access-violation crash; only event_ticks varies between calls.
CrashReport core_crash(std::uint64_t ticks) {
    CrashReport r;
    r.event_ticks = ticks;
    r.time_utc = CivilTime{2024, 3, 5, 14, 22, 31};
    r.event_type = WIDE_TEXT("APPCRASH");
    r.program = WIDE_TEXT("app.exe");
    r.program_version = WIDE_TEXT("3.4.2.10");
    r.program_path = WIDE_TEXT("C:\\Program Files\\App\\app.exe");
    r.fault_module = WIDE_TEXT("core.dll");
    r.fault_module_version = WIDE_TEXT("3.4.1.7");
    r.exception_offset = 0x1a2b4;
    r.exception_code = 0xC0000005u;
    r.report_id = WIDE_TEXT("5d3f1c7e-2b4a-4e8f-9a61-0c2d7b9e4f10");
    r.folder = WIDE_TEXT("C:\\ProgramData\\Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_app.exe_1");
    return r;
}

// programs defaults to empty. The system letter-case table lets the section match paths written in
// any case.
CrashInfoReport section_of(std::vector<CrashReport> reports, FakeDisk& disk, std::vector<Wide> programs = {}) {
    CrashReportList list;
    list.reports = std::move(reports);
    return crash_info_of(std::move(list), std::move(programs), disk.file_line(), system_upper_case().data());
}

TEST(CrashInfoSection, FaultModuleFileIsFoundThroughLoadedModulesElseTheProgramsFolder) {
    const Wide loaded = WIDE_TEXT("C:\\Tools\\Lib\\core.dll");
    const Wide beside = WIDE_TEXT("C:\\Program Files\\App\\core.dll");
    struct Case {
        const char* name;
        std::optional<Wide> fault_module_path;
        bool beside_exists;
        bool module_named;
        FaultFileSource source;
        std::optional<Wide> line_path;
    } cases[] = {
        {"loaded path wins over the folder", loaded, true, true, FaultFileSource::loaded_modules, loaded},
        {"loaded path gone from the disk", WIDE_TEXT("C:\\Gone\\core.dll"), true, true,
         FaultFileSource::loaded_modules, Wide(WIDE_TEXT("C:\\Gone\\core.dll"))},
        {"not loaded: the program's folder", std::nullopt, true, true, FaultFileSource::program_folder, beside},
        {"in neither place", std::nullopt, false, true, FaultFileSource::neither, std::nullopt},
        {"no faulting module named", std::nullopt, true, false, FaultFileSource::none, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDisk disk;
        // The path under C:\Tools always exists, so each case differs only in whether the report
        // names a loaded path, whether the file beside the program exists, and whether a module is
        // named.
        disk.versions[loaded] = WIDE_TEXT("3.4.1.7");
        if (c.beside_exists) disk.versions[beside] = WIDE_TEXT("3.4.2.10");
        CrashReport r = core_crash(1);
        // With no fault_module_path the section looks beside program_path, so C:\Program
        // Files\App\app.exe gives C:\Program Files\App\core.dll.
        r.fault_module_path = c.fault_module_path;
        if (!c.module_named) r.fault_module.clear();
        CrashInfoReport report = section_of({r}, disk);
        ASSERT_EQ(report.crashes.size(), 1u);
        EXPECT_EQ(report.crashes[0].source, c.source);
        EXPECT_EQ(report.crashes[0].fault_file.has_value(), c.line_path.has_value());
        // Guarded so that a presence mismatch, already reported above, cannot dereference an empty
        // optional.
        if (c.line_path && report.crashes[0].fault_file) EXPECT_EQ(report.crashes[0].fault_file->path, *c.line_path);
    }
}

TEST(CrashInfoSection, AFileManyReportsNameIsReadOnceInAnyLetterCase) {
    FakeDisk disk;
    disk.versions[WIDE_TEXT("C:\\Program Files\\App\\core.dll")] = WIDE_TEXT("3.4.2.10");
    CrashReport a = core_crash(2), b = core_crash(1);
    // The fake's map would miss this upper-case path. So a program_folder source for the second
    // report, with one read in all, shows the first lookup's result reused across letter case.
    b.program_path = WIDE_TEXT("C:\\PROGRAM FILES\\APP\\app.exe");
    CrashInfoReport report = section_of({a, b}, disk);
    EXPECT_EQ(disk.reads, 1);
    EXPECT_EQ(report.crashes[1].source, FaultFileSource::program_folder);
}

TEST(CrashInfoSection, TextBlockHoldsEveryFactAndTheModuleAsItIsNow) {
    FakeDisk disk;
    disk.versions[WIDE_TEXT("C:\\Program Files\\App\\core.dll")] = WIDE_TEXT("3.4.2.10");
    CrashInfoReport report = section_of({core_crash(1)}, disk);
    std::string text = crash_info_text(report);
    // Everything before the module's now-line is compared whole. The offset prints in upper-case
    // hex, and the code gets its name.
    EXPECT_EQ(text.substr(0, text.find("C:\\Program Files\\App\\core.dll ")),
              "Crash info\n\n"
              "Crash at 2024-03-05 14:22:31 UTC (APPCRASH)\n"
              "    program   : app.exe, version 3.4.2.10\n"
              "    path      : C:\\Program Files\\App\\app.exe\n"
              "    module    : core.dll, version 3.4.1.7, offset 0x1A2B4\n"
              "    exception : 0xC0000005 (access violation)\n"
              "    report id : 5d3f1c7e-2b4a-4e8f-9a61-0c2d7b9e4f10\n"
              "    folder    : C:\\ProgramData\\Microsoft\\Windows\\WER\\ReportArchive\\AppCrash_app.exe_1\n");
    EXPECT_NE(text.find("\t3.4.2.10 : unknown : 3.4.2.10"), std::string::npos) << text;
}

TEST(CrashInfoSection, TextSaysWhatIsMissingCountedOrDamaged) {
    struct Case {
        const char* name;
        std::function<void(CrashInfoReport*)> shape;
        std::string expected;
    } cases[] = {
        {"nothing at all", [](CrashInfoReport*) {}, "No crash reports\n"},
        {"nothing of the listed programs", [](CrashInfoReport* r) { r->programs = {WIDE_TEXT("app.exe")}; },
         "No crash reports of the programs listed\n"},
        {"a .NET exception without a code",
         [](CrashInfoReport* r) {
             CrashReport c = core_crash(1);
             // Without a code or offset and with an exception type, the module line says unknown
             // and the exception line shows the type in place of a code.
             c.exception_code.reset();
             c.exception_offset.reset();
             c.fault_module_version.clear();
             c.exception_type = WIDE_TEXT("System.IO.FileNotFoundException");
             r->crashes.push_back(CrashEntry{c, FaultFileSource::neither, std::nullopt});
         },
         "    module    : core.dll, version unknown, offset unknown\n"
         "    exception : System.IO.FileNotFoundException\n"},
        {"module in neither place",
         [](CrashInfoReport* r) { r->crashes.push_back(CrashEntry{core_crash(1), FaultFileSource::neither, {}}); },
         "    now       : neither the loaded modules nor the program's folder hold core.dll\n\n"},
        {"an unnamed exception code",
         [](CrashInfoReport* r) {
             CrashReport c = core_crash(1);
             // A code without a name prints as hex alone, with no parenthesised name.
             c.exception_code = 0x20474343u;
             r->crashes.push_back(CrashEntry{c, FaultFileSource::none, {}});
         },
         "    exception : 0x20474343\n"},
        {"more than the limit",
         [](CrashInfoReport* r) {
             r->crashes.push_back(CrashEntry{core_crash(1), FaultFileSource::none, {}});
             r->more_crashes = 9950;
         },
         "\n9950 more crash reports, older than those above\n\n"},
        {"a damaged folder on a line of its own with its reason",
         [](CrashInfoReport* r) {
             // A damaged report prints under the Crash info heading on its own line with its
             // reason, and more_damaged counts the rest.
             r->damaged.push_back(DamagedReport{ReportStore::user_queue, WIDE_TEXT("C:\\Q\\AppCrash_x"),
                                                ReportDamage::cut_short, 5});
             r->more_damaged = 2;
         },
         "Crash info\n\nDamaged report C:\\Q\\AppCrash_x\n    reason    : Report.wer is cut short\n\n"
         "2 more damaged reports, older than those above\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case shapes a bare CrashInfoReport without crash_info_of, and only needs its
        // fragment to appear somewhere in the text.
        CrashInfoReport report;
        c.shape(&report);
        std::string text = crash_info_text(report);
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

TEST(CrashInfoSection, RedactionMasksProfilePathsInEveryFieldAndKeepsTheFacts) {
    RedactionNames names;
    // One profile folder and two names are to be masked. The text, the JSON and the damaged path
    // must all lose them, while versions, the exception code and the source name stay.
    names.user_profiles = {WIDE_TEXT("C:\\Users\\irina")};
    names.names = {{MaskedKind::user_name, WIDE_TEXT("irina"), placeholder_of(MaskedKind::user_name)},
                   {MaskedKind::computer_name, WIDE_TEXT("PC-7"), placeholder_of(MaskedKind::computer_name)}};
    // The redactor matches letter case with the ASCII table, while the section was built with the
    // system table.
    Redactor redactor(names, ascii_case_table());
    FakeDisk disk;
    const Wide profile = WIDE_TEXT("C:\\Users\\irina\\AppData\\Local\\App\\");
    disk.versions[profile + WIDE_TEXT("core.dll")] = WIDE_TEXT("3.4.2.10");
    CrashReport r = core_crash(1);
    r.program_path = profile + WIDE_TEXT("app.exe");
    r.folder = WIDE_TEXT("C:\\Users\\irina\\AppData\\Local\\Microsoft\\Windows\\WER\\ReportQueue\\AppCrash_1");
    // Loaded modules carry the profile path and a UNC path holding the computer name, so both
    // kinds of name appear outside the main fields too.
    r.loaded_modules = {profile + WIDE_TEXT("app.exe"), WIDE_TEXT("\\\\PC-7\\share\\x.dll")};
    CrashInfoReport report = section_of({r}, disk);
    report.damaged.push_back(DamagedReport{ReportStore::user_archive, WIDE_TEXT("C:\\Users\\irina\\W\\a"),
                                           ReportDamage::not_utf16, 0});
    // Redaction runs after the damaged entry is added, so it must cover entries that crash_info_of
    // did not make.
    redact_crash_info(redactor, &report);
    std::string text = crash_info_text(report);
    std::string json = crash_info_json(&report).dump();
    for (const std::string& shown : {json, text}) {
        EXPECT_EQ(shown.find("irina"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("PC-7"), std::string::npos) << shown;
    }
    EXPECT_NE(text.find("3.4.2.10"), std::string::npos);
    EXPECT_NE(json.find("\"0xC0000005\""), std::string::npos);
    EXPECT_NE(json.find("\"program_folder\""), std::string::npos);
}

// The printed section read back as wzcompare reads it: a row per crash,
// the faulting module and its version at the crash where the fleet's
// query looks for them, a module without a version and a .NET type kept.
TEST(CrashInfoSection, PrintedCrashesReadBackAsARowEach) {
    FakeDisk disk;
    disk.versions[WIDE_TEXT("C:\\Program Files\\App\\core.dll")] = WIDE_TEXT("3.4.2.10");
    CrashReport net = core_crash(1);
    net.report_id.clear();
    // Commas inside the program and module names check that reading back does not split a name at
    // its comma, as the descriptions below show.
    net.program = WIDE_TEXT("tool, v2.exe");
    net.fault_module = WIDE_TEXT("Fabrikam.Core, version 2");
    net.fault_module_version.clear();
    net.exception_code.reset();
    net.exception_type = WIDE_TEXT("System.InvalidOperationException");
    CrashInfoReport section = section_of({core_crash(2), net}, disk);
    section.more_crashes = 7;
    // A header line and a Created line go before the section so the text has the shape of a whole
    // report.
    std::string text = "VO Deze v1.0.3.1\n\nCreated  : 2026-12-13 04:08\n\n" + crash_info_text(section);
    ReportRecord report;
    std::string error;
    ASSERT_TRUE(load_report(text, &report, &error)) << error;
    // gtest evaluates the message only when the check fails, so front() is read only when
    // other_lines is non-empty.
    EXPECT_TRUE(report.other_lines.empty()) << report.other_lines.front();
    ASSERT_TRUE(report.crashes);
    EXPECT_EQ(report.crashes->more_crashes, 7u);
    ASSERT_EQ(report.crashes->crashes.size(), 2u);
    // The parsed fault file carries the version found on disk now, while the row below keeps the
    // version at the crash.
    EXPECT_EQ(report.crashes->crashes[0].fault_file->file_version, "3.4.2.10");
    std::vector<TableRow> rows = table_rows(report, "pc7");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].section, "crashes");
    EXPECT_EQ(rows[0].entry, "core.dll");
    EXPECT_EQ(rows[0].file_version, "3.4.1.7");
    EXPECT_EQ(rows[0].description, "app.exe 3.4.2.10");
    EXPECT_EQ(rows[0].path, "C:\\Program Files\\App\\app.exe");
    EXPECT_EQ(rows[0].state, "0xC0000005 (access violation)");
    EXPECT_EQ(rows[1].entry, "Fabrikam.Core, version 2");
    // The cleared module version gives a row with no file version, not an empty string.
    EXPECT_FALSE(rows[1].file_version);
    EXPECT_EQ(rows[1].description, "tool, v2.exe 3.4.2.10");
    EXPECT_EQ(rows[1].state, "System.InvalidOperationException");
}

}  // namespace
