// A report read from its file a line at a time gives the record that its
// bytes read whole give: every case of compare_cases/, and a report whose
// lines cross the reader's blocks. Input that is too large, endless or no
// report is refused with the reason the whole-bytes reading gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compare/report_compare.h"
#include "compare/report_load.h"

namespace {

namespace fs = std::filesystem;

std::string report_temp_file(const std::string& name, const std::string& bytes) {
    // The process's own name: two checkouts' tests may run at once.
    std::string path = ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The report read both ways: the same lists, lines and texts.
void expect_streamed_as_whole(const std::string& bytes) {
    ReportRecord whole, streamed;
    std::string error;
    ASSERT_TRUE(load_report(bytes, &whole, &error)) << error;
    std::string path = report_temp_file("wzcompare_streamed.txt", bytes);
    ASSERT_EQ(load_report_file(path.c_str(), &streamed, &error), ReportRead::read) << error;
    std::remove(path.c_str());
    EXPECT_EQ(streamed.files.size(), whole.files.size());
    EXPECT_EQ(streamed.folders.size(), whole.folders.size());
    EXPECT_EQ(streamed.other_lines, whole.other_lines);
    EXPECT_EQ(streamed.code_page, whole.code_page);
    EXPECT_EQ(streamed.devices.size(), whole.devices.size());
    EXPECT_TRUE(compare_reports(whole, streamed).empty());
}

TEST(ReportStream, EveryCaseReadsAsFromItsBytes) {
    int reports = 0;
    for (const auto& entry : fs::directory_iterator(WZINFO_COMPARE_CASES)) {
        if (entry.path().extension() != ".test") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const char* mark : {"-- old --\n", "-- new --\n"}) {
            std::string all = text.str();
            std::size_t start = all.find(mark);
            if (start == std::string::npos) continue;
            start += std::string(mark).size();
            std::string report = all.substr(start, all.find("\n-- ", start) + 1 - start);
            if (report.rfind("VO Deze v", 0) != 0) continue;  // a JSON report keeps its whole reading
            SCOPED_TRACE(entry.path().filename().string() + " " + mark);
            expect_streamed_as_whole(report);
            ++reports;
        }
    }
    EXPECT_GT(reports, 10);
}

// Lines of every length around the reader's block of 64 KiB: CR and LF
// split between two blocks, a line longer than a block, hash and signature
// lines after a file line in the next block, and a last line without its end.
TEST(ReportStream, LinesAcrossBlocks) {
    std::string report = "VO Deze v1.0.3.1\r\n\r\nSystem details\r\n\r\nCode page: ANSI 1251, OEM 866\r\n\r\n"
                         "File info\r\n\r\n";
    for (int n = 0; report.size() < (std::size_t{5} << 16); ++n) {
        report += "C:\\\xC6" + std::string(n % 97, 'd') + "\\m" + std::to_string(n) + ".dll\t1.0.0." +
                  std::to_string(n) + " : 1.0 : unknown [R]\r\n";
        if (n % 13 == 0) report += "    sha256    : " + std::string(64, 'a' + n % 6) + "\r\n";
    }
    report += "C:\\long" + std::string(70000, 'x') + ".dll\tNot found\r\n\r\nFolder info\r\n\r\n";
    report += "C:\\f.dll\tNot a module\r\nnot a file line";
    expect_streamed_as_whole(report);
    expect_streamed_as_whole(report + "\n");
    std::string lf;
    for (char c : report)
        if (c != '\r') lf += c;
    expect_streamed_as_whole(lf);
}

struct PipedCommand {
    explicit PipedCommand(const char* command) : stream(popen(command, "r")) {}
    ~PipedCommand() {
        if (stream) pclose(stream);
    }
    std::FILE* stream;
};

TEST(ReportStream, RefusedInputKeepsItsReason) {
    constexpr std::size_t LIMIT = std::size_t{1} << 20;
    std::string report = "VO Deze v1.0.3.1\r\n\r\nFile info\r\n\r\n";
    for (int n = 0; report.size() < LIMIT - 100; ++n) report += "C:\\m" + std::to_string(n) + ".dll\tNot found\r\n";
    report.append(LIMIT - report.size(), '\n');
    std::string at_limit = report_temp_file("wzcompare_stream_at_limit.txt", report);
    std::string past_limit = report_temp_file("wzcompare_stream_past_limit.txt", report + "\n");
    std::string json = report_temp_file("wzcompare_stream.json", R"({"schema": 1, "tool": {"version": "1"}, "created": "t",
        "wow64": false, "system": null, "cpuid": null, "refused": false, "files": [], "devices": []})");
    std::string not_report = report_temp_file("wzcompare_stream_other.txt", "not a report\n");
    struct {
        const char* label;
        std::function<ReportRead(ReportRecord*, std::string*)> read;
        ReportRead result;
        const char* reason;
    } cases[] = {
        {"a file at the limit", [&](auto* r, auto* e) { return load_report_file(at_limit.c_str(), r, e, LIMIT); },
         ReportRead::read, ""},
        {"a file past the limit", [&](auto* r, auto* e) { return load_report_file(past_limit.c_str(), r, e, LIMIT); },
         ReportRead::not_a_report, "not a report: more than 1 MiB"},
        {"a pipe past the limit",
         [&](auto* r, auto* e) {
             PipedCommand cat(("cat " + past_limit).c_str());
             return load_report_stream(cat.stream, r, e, LIMIT);
         },
         ReportRead::not_a_report, "not a report: more than 1 MiB"},
        {"endless lines of a report's start",
         [&](auto* r, auto* e) {
             PipedCommand endless("yes 'VO Deze v1.0.3.1' 2>/dev/null");
             return load_report_stream(endless.stream, r, e, LIMIT);
         },
         ReportRead::not_a_report, "not a report: more than 1 MiB"},
        {"endless zeros", [&](auto* r, auto* e) { return load_report_file("/dev/zero", r, e); },
         ReportRead::not_a_report, "neither a text report"},
        {"no report", [&](auto* r, auto* e) { return load_report_file(not_report.c_str(), r, e); },
         ReportRead::not_a_report, "neither a text report"},
        {"a JSON report", [&](auto* r, auto* e) { return load_report_file(json.c_str(), r, e, LIMIT); },
         ReportRead::read, ""},
        {"a missing file", [&](auto* r, auto* e) { return load_report_file("/nonexistent/wzresult.txt", r, e); },
         ReportRead::unreadable, "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ReportRecord record;
        std::string error;
        EXPECT_EQ(c.read(&record, &error), c.result) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        if (c.result != ReportRead::read) EXPECT_TRUE(record.files.empty() && record.other_lines.empty());
    }
    ReportRecord record;
    std::string error;
    ASSERT_EQ(load_report_file(at_limit.c_str(), &record, &error, LIMIT), ReportRead::read);
    EXPECT_GT(record.files.size(), 40000u);
    EXPECT_EQ(record.files[0].path, "C:\\m0.dll");
    for (const std::string& path : {at_limit, past_limit, json, not_report}) std::remove(path.c_str());
}

}  // namespace
