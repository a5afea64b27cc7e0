// The readers of both report kinds on the lines that are hard to take apart,
// and on input that is no report; the core bits of the CPUID dump.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "compare/change_print.h"
#include "compare/report_load.h"
#include "compare/report_text_parser.h"
#include "sections/file_line/file_line_parts.h"
#include "compare/version_order.h"

namespace {

struct FileLineCase {
    const char* line;
    const char* path;
    FileOutcome outcome;
    const char* file_version;  // null: unknown
    const char* file_version_string;
    const char* module_info_version;
    char letter;
    const char* special;  // null: no special-build part; "?" for "(unknown)"
};

const FileLineCase FILE_LINES[] = {
    {"a.dll                              \tNot found", "a.dll", FileOutcome::not_found, nullptr, nullptr, nullptr, 'R',
     nullptr},
    // A configured name may hold a tab; the outcome ends the line.
    {"odd\tname.dll                       \tNot found", "odd\tname.dll", FileOutcome::not_found, nullptr, nullptr,
     nullptr, 'R', nullptr},
    {"C:\\x\\locked.dll                    \tNot readable", "C:\\x\\locked.dll", FileOutcome::not_readable, nullptr,
     nullptr, nullptr, 'R', nullptr},
    {"C:\\x\\readme.txt                    \tNot a module", "C:\\x\\readme.txt", FileOutcome::not_a_module, nullptr,
     nullptr, nullptr, 'R', nullptr},
    {"C:\\a path of more than thirty-five characters.dll\t1.2.3.4 : 1.2 : unknown [T]",
     "C:\\a path of more than thirty-five characters.dll", FileOutcome::module, "1.2.3.4", "1.2", nullptr, 'T',
     nullptr},
    // The FileVersion string may hold " : " and brackets.
    {"m.dll\t1.0.0.0 : 1.0 : beta [R] : x : 0.0.0.1 [D]", "m.dll", FileOutcome::module, "1.0.0.0",
     "1.0 : beta [R] : x", "0.0.0.1", 'D', nullptr},
    {"m.dll\tunknown :  : unknown [R]", "m.dll", FileOutcome::module, nullptr, "", nullptr, 'R', nullptr},
    // A special-build text holding " [R] (" and ")".
    {"s.dll\t1.0.0.0 : unknown : 1.2.3.4 [R] (build (7) : 1.0.0.0 [R] (x))", "s.dll", FileOutcome::module,
     "1.0.0.0", nullptr, "1.2.3.4", 'R', "build (7) : 1.0.0.0 [R] (x)"},
    {"s.dll\t1.0.0.0 : unknown : unknown [D] (unknown)", "s.dll", FileOutcome::module, "1.0.0.0", nullptr, nullptr,
     'D', "?"},
    // What fits no module line is kept whole.
    {"w.dll\t1.0 : x : y [Q]", "w.dll", FileOutcome::unreadable, nullptr, nullptr, nullptr, 'R', nullptr},
    {"w.dll\tunknown : x : 1.2.3 [R]", "w.dll", FileOutcome::unreadable, nullptr, nullptr, nullptr, 'R', nullptr},
};

void expect_text(const std::optional<std::string>& got, const char* want) {
    if (want)
        EXPECT_EQ(got, std::optional<std::string>(want));
    else
        EXPECT_FALSE(got.has_value()) << *got;
}

TEST(CompareReader, FileLinesAreTakenApart) {
    for (const FileLineCase& c : FILE_LINES) {
        SCOPED_TRACE(c.line);
        FileRecord file;
        ASSERT_TRUE(parse_file_line(c.line, &file));
        EXPECT_EQ(file.path, c.path);
        EXPECT_EQ(file.outcome, c.outcome);
        if (c.outcome == FileOutcome::unreadable) {
            EXPECT_EQ(file.raw, std::string(c.line).substr(6));
        }
        if (c.outcome != FileOutcome::module) continue;
        expect_text(file.file_version, c.file_version);
        expect_text(file.file_version_string, c.file_version_string);
        expect_text(file.module_info_version, c.module_info_version);
        EXPECT_EQ(file.build_letter, c.letter);
        EXPECT_EQ(file.special_build, c.special != nullptr);
        if (c.special) {
            expect_text(file.special_build_text, std::string(c.special) == "?" ? nullptr : c.special);
        }
    }
    FileRecord file;
    EXPECT_FALSE(parse_file_line("no tab at all", &file));
}

TEST(CompareReader, EmptyProcessorNamesStayInTheDump) {
    // An empty name text prints an empty line, inside the dump and at its end.
    const char* report =
        "VO Deze v1.0.3.1\n\nCreated  : x\n\nCPUID info\n\n"
        "80000000 : 80000004 [x]\n\n80860000 : 80860006 []\n\n\nFile info\n\nf\tNot found\n\n";
    ReportRecord r;
    std::string error;
    ASSERT_TRUE(parse_report_text(report, &r, &error)) << error;
    ASSERT_TRUE(r.cpuid.has_value());
    ASSERT_EQ(r.cpuid->size(), 4u);
    EXPECT_EQ((*r.cpuid)[1].kind, CpuidLineKind::name);
    EXPECT_EQ((*r.cpuid)[1].leaf, 0x80000004u);
    EXPECT_EQ((*r.cpuid)[3].kind, CpuidLineKind::name);
    EXPECT_EQ((*r.cpuid)[3].leaf, 0x80860006u);
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_TRUE(r.other_lines.empty());
}

TEST(CompareReader, WhatIsNoReportIsRefusedWithItsReason) {
    const char* valid_head = R"({"schema": 1, "tool": {"version": "1"}, "created": "t", "wow64": false,
        "system": null, "cpuid": null, "refused": false, "files": [], "devices": [])";
    auto with_files = [&](const std::string& list) {
        std::string head = valid_head;
        return head.replace(head.find("\"files\": []"), 11, "\"files\": " + list);
    };
    struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"", "neither"},
        {"Report of some other tool\r\n", "neither"},
        {"VO Deze 1.0\n", "neither"},
        {"[1, 2]", "neither"},
        {"{\"schema\": 1, ", "no JSON object"},
        {"{\"tool\": 1}", "no \"schema\""},
        {"{\"schema\": \"1\"}", "no \"schema\""},
        {"{\"schema\": 2}", "schema version 2"},
        {"{\"schema\": 1}", "shape of schema version 1"},
        {std::string(valid_head) + "}", ""},
        {std::string(valid_head) + ", \"later\": {\"x\": 1}}", ""},
        {std::string(valid_head).replace(std::string(valid_head).find("\"files\": []"), 11, "\"files\": {}") + "}",
         "a list expected"},
        {std::string(valid_head).replace(std::string(valid_head).find("\"system\": null"), 14,
                                         "\"system\": {\"platform_name\": \"Windows\", \"major\": 1e300}") +
             "}",
         "whole number"},
        // Entries of the lists are read as the parser meets them; their
        // faults are told as the document's, after its schema.
        {with_files("[{\"part\": \"files\"}]") + "}", "shape of schema version 1"},
        {with_files("[1]") + "}", "shape of schema version 1"},
        {with_files("{\"a\": {\"part\": \"files\"}}") + "}", "a list expected"},
        {with_files("[{\"part\": \"files\"}]").replace(1, 11, "\"schema\": 2") + "}", "schema version 2"},
        {with_files("[{\"part\": \"files\"}]").replace(1, 11, "\"tool\": 1  ") + "}", "no \"schema\""},
        {std::string(valid_head).replace(std::string(valid_head).find("\"cpuid\": null"), 13,
                                         "\"cpuid\": [{\"leaf\": -1}]") +
             "}",
         "whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        ReportRecord report;
        std::string error;
        bool read = load_report(c.bytes, &report, &error);
        EXPECT_EQ(read, *c.reason == '\0');
        if (*c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
}

CpuidLine registers(std::uint32_t leaf, std::uint32_t eax, std::uint32_t ebx, std::uint32_t ecx, std::uint32_t edx) {
    CpuidLine line;
    line.leaf = leaf;
    line.eax = eax;
    line.ebx = ebx;
    line.ecx = ecx;
    line.edx = edx;
    return line;
}

TEST(CompareReader, OnlyTheCoreBitsOfTheDumpAreLeftOut) {
    struct {
        CpuidLine a, b;
        bool same;
    } cases[] = {
        {registers(1, 0x906ea, 0x00100800, 1, 2), registers(1, 0x906ea, 0x07100800, 1, 2), true},
        {registers(1, 0x906ea, 0x00100800, 1, 2), registers(1, 0x906ea, 0x00110800, 1, 2), false},
        {registers(0xB, 1, 2, 0x100, 0), registers(0xB, 1, 2, 0x100, 5), true},
        {registers(0xB, 1, 2, 0x100, 0), registers(0xB, 1, 3, 0x100, 0), false},
        {registers(0x1F, 1, 2, 0x1f, 0), registers(0x1F, 1, 2, 0x1f, 9), true},
        {registers(0x1A, 0x40000001, 0, 0, 0), registers(0x1A, 0x20000001, 0, 0, 0), true},
        {registers(0x8000001E, 4, 0x102, 0x300, 0), registers(0x8000001E, 6, 0x103, 0x301, 0), true},
        {registers(0x8000001E, 4, 0x102, 0x300, 0), registers(0x8000001E, 4, 0x202, 0x300, 0), false},
        {registers(0x80000026, 1, 2, 3, 4), registers(0x80000026, 1, 2, 3, 7), true},
        // The same bits elsewhere count.
        {registers(2, 0, 0x01000000, 0, 0), registers(2, 0, 0, 0, 0), false},
        {registers(4, 0, 0, 0, 1), registers(4, 0, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.leaf);
        ReportRecord a, b;
        a.cpuid = std::vector<CpuidLine>{c.a};
        b.cpuid = std::vector<CpuidLine>{c.b};
        EXPECT_EQ(compare_reports(a, b).empty(), c.same);
    }
}

TEST(CompareReader, VersionOrderComparesFourNumbersPartByPart) {
    struct Case {
        const char* old_text;
        const char* new_text;
        const char* order;  // null: no mark
    };
    const Case cases[] = {
        {"3.4.2.10", "3.4.1.7", "older"},  // as text, "3.4.1.7" sorts after
        {"3.4.1.7", "3.4.2.10", "newer"},
        {"1.0.0.9", "1.0.0.10", "newer"},
        {"2.0.0.0", "10.0.0.0", "newer"},
        {"10.0.19041.1", "10.0.18362.1350", "older"},
        {"1.0.0.65535", "1.0.1.0", "newer"},
        {"99999999999999999999.0.0.0", "100000000000000000000.0.0.0", "newer"},  // beyond 64 bits
        {"5.01.2600.2180", "5.1.2600.2180", nullptr},  // the same numbers, written otherwise
        {"1.0.0.0", "1.0.0.0", nullptr},
        {"1.0.0", "1.0.1", nullptr},  // three numbers
        {"1.0.0.0.1", "1.0.0.0.2", nullptr},
        {"1.0.0.0", "1.0.0.0 (beta)", nullptr},
        {"1.0.0.0", "unknown", nullptr},
        {"1.0..0", "1.0.1.0", nullptr},
        {"1.0.0.", "1.0.0.1", nullptr},
        {"-1.0.0.0", "1.0.0.0", nullptr},
        {" 1.0.0.0", "2.0.0.0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old_text) + " -> " + c.new_text);
        std::optional<std::string> order = version_order(c.old_text, c.new_text);
        if (c.order)
            EXPECT_EQ(order, std::optional<std::string>(c.order));
        else
            EXPECT_FALSE(order) << *order;
    }
}

TEST(CompareReader, JsonChangesCarryTheOrderOfAVersionOnly) {
    std::vector<ReportChange> changes = {
        {"files", "C:\\app.dll", "file version", "3.4.2.10", "3.4.1.7", "older"},
        {"files", "C:\\app.dll", "FileVersion", "3.4 beta", "3.4", std::nullopt},
    };
    nlohmann::json doc = nlohmann::json::parse(changes_json(changes));
    EXPECT_EQ(doc["changes"][0]["order"], "older");
    EXPECT_FALSE(doc["changes"][1].contains("order"));
}

TEST(CompareReader, JsonChangesCarryBothValuesAsUtf8) {
    std::vector<ReportChange> changes = {
        {"files", "C:\\caf\xE9.dll", "file version", "1.0.0.0", "1.0.0.1", "newer"},
        {"devices", "USB VID_1 PID_2", "", std::nullopt, "matched", std::nullopt},
    };
    nlohmann::json doc = nlohmann::json::parse(changes_json(changes));
    EXPECT_FALSE(doc["equal"].get<bool>());
    ASSERT_EQ(doc["changes"].size(), 2u);
    EXPECT_EQ(doc["changes"][0]["subject"], "C:\\caf\xEF\xBF\xBD.dll");  // a code-page byte, not UTF-8
    EXPECT_EQ(doc["changes"][0]["old"], "1.0.0.0");
    EXPECT_EQ(doc["changes"][0]["new"], "1.0.0.1");
    EXPECT_TRUE(doc["changes"][1]["old"].is_null());
    EXPECT_TRUE(nlohmann::json::parse(changes_json({}))["equal"].get<bool>());
}

// A pipe from a shell command, closed when the test is done.
struct CommandOutput {
    explicit CommandOutput(const char* command) : stream(popen(command, "r")) {}
    ~CommandOutput() {
        if (stream) pclose(stream);
    }
    std::FILE* stream;
};

// Reading stops one byte past the limit, whether the file tells its size
// or not, and on endless input; a first block that begins no report ends it
// at once, whatever the limit. Blanks alone leave the start open: a JSON
// document may follow them.
TEST(CompareReader, ReadingStopsAtTheSizeLimit) {
    constexpr std::size_t LIMIT = std::size_t{1} << 20;
    std::string report = "VO Deze v1.0.3.1\r\n\r\nCreated  : x\r\n\r\nFile info\r\n\r\n";
    for (int n = 0; report.size() < LIMIT - 100; ++n) report += "C:\\m" + std::to_string(n) + ".dll\tNot found\r\n";
    report.append(LIMIT - report.size(), '\n');
    // The process's own names: two checkouts' tests may run at once.
    std::string dir = ::testing::TempDir() + "/" + std::to_string(getpid());
    std::string at_limit = dir + "_wzcompare_at_limit.txt", past_limit = dir + "_wzcompare_past_limit.txt";
    std::string blanks_then_json = dir + "_wzcompare_blanks.json";
    std::ofstream(at_limit, std::ios::binary) << report;
    std::ofstream(past_limit, std::ios::binary) << report << '\n';
    std::ofstream(blanks_then_json, std::ios::binary)
        << std::string(100000, ' ')
        << R"({"schema": 1, "tool": {"version": "1"}, "created": "t", "wow64": false, "system": null,
              "cpuid": null, "refused": false, "files": [], "devices": []})";

    struct {
        const char* label;
        std::function<ReportRead(std::string*, std::string*)> read;
        ReportRead result;
        const char* reason;
    } cases[] = {
        {"a file at the limit", [&](auto* b, auto* e) { return read_report_file(at_limit.c_str(), b, e, LIMIT); },
         ReportRead::read, ""},
        {"a file past the limit",
         [&](auto* b, auto* e) { return read_report_file(past_limit.c_str(), b, e, LIMIT); },
         ReportRead::not_a_report, "not a report: more than 1 MiB"},
        {"a pipe past the limit",
         [&](auto* b, auto* e) {
             CommandOutput cat(("cat " + past_limit).c_str());
             return read_report_stream(cat.stream, b, e, LIMIT);
         },
         ReportRead::not_a_report, "not a report: more than 1 MiB"},
        {"endless lines of a report's start",
         [&](auto* b, auto* e) {
             CommandOutput endless("yes 'VO Deze v1.0.3.1' 2>/dev/null");
             return read_report_stream(endless.stream, b, e, LIMIT);
         },
         ReportRead::not_a_report, "not a report: more than 1 MiB"},
        {"endless zeros, with the real limit",
         [&](auto* b, auto* e) { return read_report_file("/dev/zero", b, e); }, ReportRead::not_a_report,
         "neither a text report"},
        {"blanks before a JSON report",
         [&](auto* b, auto* e) { return read_report_file(blanks_then_json.c_str(), b, e, LIMIT); },
         ReportRead::read, ""},
        {"a missing file",
         [&](auto* b, auto* e) { return read_report_file((dir + "_wzcompare_missing.txt").c_str(), b, e); },
         ReportRead::unreadable, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes, error;
        ReportRead result = c.read(&bytes, &error);
        EXPECT_EQ(result, c.result) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (result != ReportRead::read) {
            EXPECT_LT(bytes.capacity(), 64u);  // nothing of a refused input is kept
            continue;
        }
        ReportRecord record;
        EXPECT_TRUE(load_report(bytes, &record, &error)) << error;
    }
    std::string bytes, error;
    ASSERT_EQ(read_report_file(at_limit.c_str(), &bytes, &error, LIMIT), ReportRead::read);
    EXPECT_EQ(bytes, report);
    std::remove(at_limit.c_str());
    std::remove(past_limit.c_str());
    std::remove(blanks_then_json.c_str());
}

}  // namespace
