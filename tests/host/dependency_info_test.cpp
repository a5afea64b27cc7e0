// The "Dependency info" section: its lines from a gathered closure, and the
// comparer's reading of them back from the text and from the JSON, which
// must give the same record.
#include <gtest/gtest.h>

#include <string>

#include "compare/report_json_reader.h"
#include "compare/report_text_parser.h"
#include "json/json_stream.h"
#include "modules/pe_layout.h"
#include "sections/dependency_info/dependency_info_json.h"
#include "sections/dependency_info/dependency_info_redact.h"
#include "sections/dependency_info/dependency_info_text.h"
#include "sections/dependency_info/dependency_info_words.h"

namespace {

FileLine module_line(const char16_t* path, const char16_t* version) {
    FileLine line;
    line.path = path;
    line.found = true;
    line.module = true;
    line.file_version = version;
    line.file_version_string = version;
    return line;
}

ResolvedModule module(const char* name, const char* path, FoundBy how, const char* importer) {
    ResolvedModule m;
    m.name = name;
    m.path = path;
    m.found_by = how;
    m.machine = MACHINE_AMD64;
    m.first_importer = importer;
    return m;
}

MissingImport missing(MissingKind kind, const char* dll, const char* importer) {
    MissingImport m;
    m.kind = kind;
    m.dll = dll;
    m.importer = importer;
    return m;
}

// A program that cannot start: every kind of module line and of missing
// line the section prints.
DependencyEntryReport app_report() {
    DependencyEntryReport r;
    r.entry = u"%APPDIR%\\app.exe";
    r.line = module_line(u"C:\\App\\app.exe", u"2.0.0.0");
    DependencyClosure& c = r.closure;
    c.entry_path = "C:\\App\\app.exe";
    c.machine = MACHINE_AMD64;
    c.modules.push_back(module("app.exe", "C:\\App\\app.exe", FoundBy::entry, ""));
    c.modules.push_back(module("core.dll", "C:\\App\\core.dll", FoundBy::application_folder, "C:\\App\\app.exe"));
    ResolvedModule host = module("kernelbase.dll", "C:\\Windows\\system32\\kernelbase.dll", FoundBy::known_dll, "C:\\App\\app.exe");
    host.api_set = "api-ms-win-core-synch-l1-2-0.dll";
    c.modules.push_back(host);
    ResolvedModule helper = module("helper.dll", "C:\\Tools\\helper.dll", FoundBy::path_folder, "C:\\App\\core.dll");
    helper.passed_over = {{"C:\\App\\helper.dll", MACHINE_I386}, {"C:\\Windows\\helper.dll", 0}};
    helper.delay = true;
    c.modules.push_back(helper);
    r.module_lines = {module_line(u"C:\\App\\core.dll", u"1.0.0.0"),
                      module_line(u"C:\\Windows\\system32\\kernelbase.dll", u"10.0.19041.1"),
                      module_line(u"C:\\Tools\\helper.dll", u"0.9.0.0")};
    MissingImport gone = missing(MissingKind::dll, "gone.dll", "C:\\App\\app.exe");
    gone.searched = {"C:\\App", "C:\\Windows\\system32", "C:\\Windows"};
    MissingImport function = missing(MissingKind::function, "core.dll", "C:\\App\\app.exe");
    function.function = "CoreInitEx";
    MissingImport ordinal = missing(MissingKind::ordinal, "core.dll", "C:\\App\\app.exe");
    ordinal.ordinal = 7;
    ordinal.delay = true;
    MissingImport forwarded = missing(MissingKind::function, "fwd.dll", "C:\\App\\app.exe");
    forwarded.function = "NotThere";
    forwarded.forwarded_from = "core.dll!Forwarded";
    MissingImport machine = missing(MissingKind::other_machine, "plugin.dll", "C:\\App\\core.dll");
    machine.passed_over = {{"C:\\App\\plugin.dll", MACHINE_I386}};
    MissingImport no_host = missing(MissingKind::api_set_without_host, "ext-ms-win-none-l1-1-0.dll", "C:\\App\\app.exe");
    MissingImport damaged = missing(MissingKind::damaged_imports, "", "C:\\Tools\\helper.dll");
    damaged.problem = ImportProblem::no_terminator;
    c.missing = {gone, function, ordinal, forwarded, machine, no_host, damaged};
    c.reason = StartBlock::missing_dll;
    c.reason_index = 0;
    return r;
}

std::string field(const char* path) { return std::string(path) + std::string(35 - std::string(path).size(), ' ') + "\t"; }

TEST(DependencyInfoText, EveryModuleAndMissingThingOnALineOfItsOwn) {
    std::string expected =
        "C:\\App\\app.exe                     \t2.0.0.0 : 2.0.0.0 : unknown [R]\n"
        "    machine    : x64\n" +
        field("C:\\App\\core.dll") + "1.0.0.0 : 1.0.0.0 : unknown [R]\n"
        "    found      : application folder\n" +
        field("C:\\Windows\\system32\\kernelbase.dll") + "10.0.19041.1 : 10.0.19041.1 : unknown [R]\n"
        "    found      : known DLL, for api-ms-win-core-synch-l1-2-0.dll\n" +
        field("C:\\Tools\\helper.dll") + "0.9.0.0 : 0.9.0.0 : unknown [R]\n"
        "    found      : PATH, delay\n"
        "    passed over: C:\\App\\helper.dll (x86)\n"
        "    passed over: C:\\Windows\\helper.dll (not a module)\n"
        "    missing    : gone.dll, imported by app.exe; searched C:\\App, C:\\Windows\\system32, C:\\Windows\n"
        "    missing    : CoreInitEx in core.dll, imported by app.exe\n"
        "    missing    : ordinal 7 in core.dll (delay), imported by app.exe\n"
        "    missing    : NotThere in fwd.dll, imported by app.exe through core.dll!Forwarded\n"
        "    missing    : plugin.dll, imported by core.dll; the loader stops at C:\\App\\plugin.dll (x86)\n"
        "    missing    : ext-ms-win-none-l1-1-0.dll, imported by app.exe; the API set has no host\n"
        "    damaged    : the import table of helper.dll: no end of the import list\n"
        "    can start  : no: gone.dll, which app.exe imports, is in none of the folders searched.\n"
        "\n";
    EXPECT_EQ(dependency_entry_text(app_report()), expected);
}

TEST(DependencyInfoText, ClosingSentenceNamesWhatStopsTheStart) {
    struct Case {
        StartBlock reason;
        std::size_t index;
        const char* said;
    } const cases[] = {
        {StartBlock::entry_not_found, 0, "no: the file was not found."},
        {StartBlock::entry_not_readable, 0, "no: the file could not be read."},
        {StartBlock::entry_not_module, 0, "no: the file is not a module."},
        {StartBlock::missing_function, 1, "no: core.dll does not export CoreInitEx, which app.exe imports."},
        {StartBlock::missing_function, 2, "no: core.dll does not export ordinal 7, which app.exe imports."},
        {StartBlock::other_machine, 4, "no: the plugin.dll that core.dll would load is built for x86."},
        {StartBlock::missing_dll, 5, "no: the API set ext-ms-win-none-l1-1-0.dll, which app.exe imports, has no host on this system."},
        {StartBlock::damaged_imports, 6, "no: the import table of helper.dll is damaged (no end of the import list)."},
    };
    DependencyClosure closure = app_report().closure;
    for (const Case& c : cases) {
        closure.reason = c.reason;
        closure.reason_index = c.index;
        EXPECT_EQ(dependency_start_text(closure), c.said);
    }
    closure.can_start = true;
    EXPECT_EQ(dependency_start_text(closure), "yes");
}

// redact=1: a user's profile and name in any path of the closure (the
// modules, the importers, the folders searched, the files passed over) are
// masked in the text and the JSON alike.
TEST(DependencyInfoRedaction, EveryPathOfTheClosureIsMasked) {
    DependencyEntryReport r = app_report();
    r.entry = u"C:\\Users\\bob\\app.exe";
    r.line.path = u"C:\\Users\\bob\\app.exe";
    r.closure.modules[1].path = "C:\\Users\\bob\\core.dll";
    r.closure.modules[3].passed_over[0].path = "C:\\Users\\bob\\helper.dll";
    r.closure.missing[0].searched = {"C:\\Users\\bob", "D:\\bob\\bin"};
    r.closure.missing[4].passed_over[0].path = "D:\\Shared\\bob\\plugin.dll";
    r.module_lines[0].path = u"C:\\Users\\bob\\core.dll";
    RedactionNames names;
    names.user_profiles = {u"C:\\Users\\bob"};
    names.names = {{MaskedKind::user_name, u"bob", u"<user>"}};
    Redactor redactor(names, ascii_case_table());
    redact_dependency_entry(redactor, &r);
    std::string text = dependency_entry_text(r);
    std::string json = json_text(dependency_entry_json(r));
    for (const std::string& shown : {text, json}) {
        EXPECT_EQ(shown.find("bob"), std::string::npos) << shown;
        EXPECT_NE(shown.find("%USERPROFILE%"), std::string::npos) << shown;
    }
    EXPECT_NE(text.find("searched %USERPROFILE%, D:\\<user>\\bin"), std::string::npos) << text;
}

// The text report and the JSON report of one run, as the comparer reads
// them: the same entries, modules, missing lines and closing line.
TEST(DependencyInfoReadBack, TextAndJsonGiveTheSameRecord) {
    DependencyEntryReport app = app_report();
    DependencyEntryReport gone;
    gone.entry = u"C:\\App\\gone.exe";
    gone.line.path = u"C:\\App\\gone.exe";
    gone.closure.reason = StartBlock::entry_not_found;
    std::string text = "VO Deze v1.0.3.1\n\nCreated  : 2026-12-13 09:00\n\n";
    text += std::string(DEPENDENCY_INFO_HEADING) + "\n\n" + dependency_entry_text(app) + dependency_entry_text(gone);
    ReportRecord from_text;
    std::string error;
    ASSERT_TRUE(parse_report_text(text, &from_text, &error)) << error;
    EXPECT_TRUE(from_text.other_lines.empty()) << from_text.other_lines.front();
    ASSERT_TRUE(from_text.dependencies);

    Json list = Json::array({dependency_entry_json(app), dependency_entry_json(gone)});
    Json doc = {{"schema", 1},
                {"tool", {{"name", "wzinfo"}, {"version", "1.0.3.1"}, {"program", "wzinfo_x64"}}},
                {"created", "2026-12-13T09:00:00+00:00"},
                {"wow64", false},
                {"system", nullptr},
                {"cpuid", nullptr},
                {"refused", false},
                {"files", Json::array()},
                {"devices", Json::array()},
                {"dependencies", list}};
    ReportRecord from_json;
    ASSERT_TRUE(read_report_json(json_text(doc), &from_json, &error)) << error;
    ASSERT_TRUE(from_json.dependencies);

    const auto& t = from_text.dependencies->entries;
    const auto& j = from_json.dependencies->entries;
    ASSERT_EQ(t.size(), 2u);
    ASSERT_EQ(j.size(), 2u);
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].file, j[i].file) << i;
        EXPECT_EQ(t[i].machine, j[i].machine) << i;
        EXPECT_EQ(t[i].missing, j[i].missing) << i;
        EXPECT_EQ(t[i].damaged, j[i].damaged) << i;
        EXPECT_EQ(t[i].can_start, j[i].can_start) << i;
        ASSERT_EQ(t[i].modules.size(), j[i].modules.size()) << i;
        for (std::size_t m = 0; m < t[i].modules.size(); ++m) {
            EXPECT_EQ(t[i].modules[m].file, j[i].modules[m].file) << m;
            EXPECT_EQ(t[i].modules[m].found, j[i].modules[m].found) << m;
            EXPECT_EQ(t[i].modules[m].passed_over, j[i].modules[m].passed_over) << m;
        }
    }
    EXPECT_EQ(t[0].modules.size(), 3u);
    EXPECT_EQ(t[0].missing.size(), 6u);
    EXPECT_EQ(t[0].can_start, "no: gone.dll, which app.exe imports, is in none of the folders searched.");
    EXPECT_EQ(t[1].file.outcome, FileOutcome::not_found);
    EXPECT_EQ(t[1].can_start, "no: the file was not found.");
}

}  // namespace
