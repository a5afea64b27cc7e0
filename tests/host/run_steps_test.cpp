#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/run_messages.h"
#include "sections/file_info/file_list.h"
#include "sections/report_header/creation_time.h"
#include "report_test_support.h"
#include "sections/report_header/report_header_text.h"

namespace {

struct ConfigFixture : ::testing::Test {
    RunConfig config;
    ~ConfigFixture() override { free_config(&config); }
    void add(StringList* list, const char* text) { string_list_insert(list, list->count, text); }
    static WideText wide(const char* text) { return WideText(text, text + std::char_traits<char>::length(text)); }
    void add_file(const char* text) {
        add(&config.files, text);
        config.exact.files.push_back(wide(text));
    }
};

TEST(RunSteps, HeaderWithAndWithoutTheWow64Line) {
    {
        CapturedReport report;
        print_header(false, "2026-12-12 14:55");
        EXPECT_EQ(report.both(), "VO Deze v1.0.3.1\n\nCreated  : 2026-12-12 14:55\n\n");
    }
    {
        CapturedReport report;
        print_header(true, "2026-12-12 14:55");
        EXPECT_EQ(report.both(), "VO Deze v1.0.3.1\n\nRunning in Wow64\n\nCreated  : 2026-12-12 14:55\n\n");
    }
}

TEST(RunSteps, MessagesAboutTheReportFileAreOneSentenceEach) {
    EXPECT_EQ(report_not_created_message("Access denied.\r\n"), "wzresult.txt cannot be written: Access denied.\n");
    EXPECT_EQ(report_incomplete_message("No space left on device"), "wzresult.txt is incomplete: No space left on device.\n");
    EXPECT_EQ(report_incomplete_message(" \r\n"), "wzresult.txt is incomplete: unknown error.\n");
}

// The offset is the distance of the local reading from UTC's: zones east
// and west, across the end of a day, a month and a year, half-hour zones,
// and readings a second apart.
TEST(RunSteps, CreationTimeCarriesTheLocalClockAndItsOffset) {
    const struct {
        CivilTime local, utc;
        const char* text;
        const char* iso;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0}, {1970, 1, 1, 0, 0, 0}, "1970-01-01 00:00", "1970-01-01T00:00:00+00:00"},
        {{2026, 12, 6, 18, 20, 9}, {2026, 12, 6, 9, 20, 9}, "2026-12-06 18:20", "2026-12-06T18:20:09+09:00"},
        {{2026, 12, 6, 2, 4, 9}, {2026, 12, 6, 7, 4, 9}, "2026-12-06 02:04", "2026-12-06T02:04:09-05:00"},
        {{2027, 1, 1, 8, 59, 59}, {2026, 12, 31, 23, 59, 59}, "2027-01-01 08:59", "2027-01-01T08:59:59+09:00"},
        {{2026, 2, 28, 21, 0, 0}, {2026, 3, 1, 0, 30, 0}, "2026-02-28 21:00", "2026-02-28T21:00:00-03:30"},
        {{2024, 2, 29, 5, 45, 0}, {2024, 2, 29, 0, 0, 0}, "2024-02-29 05:45", "2024-02-29T05:45:00+05:45"},
        {{2026, 6, 10, 13, 0, 0}, {2026, 6, 10, 10, 59, 59}, "2026-06-10 13:00", "2026-06-10T13:00:00+02:00"},
        {{2026, 6, 10, 9, 0, 59}, {2026, 6, 10, 10, 1, 0}, "2026-06-10 09:00", "2026-06-10T09:00:59-01:00"},
        {{1601, 1, 1, 0, 0, 0}, {1601, 1, 1, 0, 0, 0}, "1601-01-01 00:00", "1601-01-01T00:00:00+00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iso);
        CreationTime when = creation_time_of(c.local, c.utc);
        EXPECT_EQ(format_creation_time(when), c.text);
        EXPECT_EQ(iso_creation_time(when), c.iso);
    }
}

// Stands in for the per-file line: shows which entries reached it, and
// marks those of the folder part with "F ".
void record_entry(WideString* name, bool in_folder_part, const LineSource&) {
    std::string narrow;
    for (const WideChar* p = text_of(name); *p; ++p) narrow += static_cast<char>(*p);
    report_print("<%s%s>\n", in_folder_part ? "F " : "", narrow.c_str());
}

struct BodyCase {
    std::vector<const char*> files;
    std::vector<const char*> folders;
    std::vector<const char*> hits;
    const char* body;
};

TEST_F(ConfigFixture, BodyFramesFollowTheConfiguration) {
    const BodyCase cases[] = {
        {{}, {}, {}, ""},
        {{"a.dll"}, {}, {}, "File info\n\n<a.dll>\n\n"},
        {{}, {"C:\\App"}, {}, "Folder info\n\n\n"},
        {{}, {"C:\\App"}, {"C:\\App\\x.dll"}, "Folder info\n\n<F C:\\App\\x.dll>\n\n"},
        {{"a.dll", "b.dll"}, {"C:\\App", "C:\\Other"}, {"h1", "h2"},
         "File info\n\n<a.dll>\n<b.dll>\n\nFolder info\n\n<F h1>\n<F h2>\n\n"},
        // A [files] entry equal to the marker is taken as the marker.
        {{"!!$$ZEBZEBZEBZEB$$!!", "a.dll"}, {}, {}, "File info\n\nFolder info\n\n<F a.dll>\n\n"},
        {{"a.dll", "!!$$ZEBZEBZEBZEB$$!!"}, {}, {}, "File info\n\n<a.dll>\n\nFolder info\n\n\n"},
        {{"!!$$zebzebzebzeb$$!!"}, {}, {}, "File info\n\n<!!$$zebzebzebzeb$$!!>\n\n"},
    };
    for (const auto& c : cases) {
        RunConfig fresh;
        free_config(&config);
        config = fresh;
        for (const char* f : c.files) add_file(f);
        for (const char* f : c.folders) {
            add(&config.folder_paths, f);
            add(&config.folder_masks, "*.*");
        }
        CapturedReport report;
        print_file_heading(config);
        FileList files = take_file_list(&config);
        append_folder_marker(config, &files);
        std::vector<WideText> hits;
        for (const char* h : c.hits) hits.push_back(wide(h));
        append_scan_hits(&files, wide("C:\\App"), wide("C:\\App"), std::move(hits));
        report_entries(std::move(files), record_entry);
        EXPECT_EQ(report.both(), c.body);
    }
}

TEST_F(ConfigFixture, EntriesWithoutAReporterGetNoLine) {
    add_file("a.dll");
    add(&config.folder_paths, "C:\\App");
    CapturedReport report;
    print_file_heading(config);
    FileList files = take_file_list(&config);
    append_folder_marker(config, &files);
    EXPECT_EQ(files.names.size(), 2u);
    report_entries(std::move(files), nullptr);
    EXPECT_EQ(report.both(), "File info\n\n\nFolder info\n\n\n");
}

std::string narrow(const WideText& text) { return std::string(text.begin(), text.end()); }

// Stands in for the per-file line: shows the source each entry reached it with.
void record_source(WideString* name, bool, const LineSource& source) {
    std::string line = "<" + narrow(text_of(name)) + " @" + narrow(source.entry);
    if (source.relative) line += " | " + narrow(*source.relative);
    report_print("%s>\n", line.c_str());
}

struct Scan {
    const char* entry;
    const char* folder;
    std::vector<const char*> hits;
};

// A [files] entry names itself; a hit names the [folders] entry it was found
// for and its path below the scanned folder, whatever scans found nothing
// before it, a drive's root and a folder written with a closing "\" too.
TEST_F(ConfigFixture, EntriesCarryWhereTheyCameFrom) {
    const struct {
        std::vector<const char*> files;
        std::vector<Scan> scans;
        const char* lines;
    } cases[] = {
        {{"%USERPROFILE%\\App\\core.dll", "b.dll"}, {},
         "<%USERPROFILE%\\App\\core.dll @%USERPROFILE%\\App\\core.dll>\n<b.dll @b.dll>\n"},
        {{"a.dll"},
         {{"%LOCALAPPDATA%\\App=*.dll", "C:\\users\\u\\AppData\\Local\\App",
           {"C:\\users\\u\\AppData\\Local\\App\\core.dll", "C:\\users\\u\\AppData\\Local\\App\\sub\\x.dll"}},
          {"C:\\Empty", "C:\\Empty", {}},
          {"C:\\=*.sys", "C:\\", {"C:\\boot.sys", "C:\\d\\e.sys"}},
          {" D:/Tools/ = *.dll", "D:\\Tools\\", {"D:\\Tools\\t.dll"}}},
         "<a.dll @a.dll>\n"
         "<C:\\users\\u\\AppData\\Local\\App\\core.dll @%LOCALAPPDATA%\\App=*.dll | core.dll>\n"
         "<C:\\users\\u\\AppData\\Local\\App\\sub\\x.dll @%LOCALAPPDATA%\\App=*.dll | sub\\x.dll>\n"
         "<C:\\boot.sys @C:\\=*.sys | boot.sys>\n<C:\\d\\e.sys @C:\\=*.sys | d\\e.sys>\n"
         "<D:\\Tools\\t.dll @ D:/Tools/ = *.dll | t.dll>\n"},
    };
    for (const auto& c : cases) {
        RunConfig fresh;
        free_config(&config);
        config = fresh;
        for (const char* f : c.files) add_file(f);
        FileList files = take_file_list(&config);
        for (const Scan& scan : c.scans) {
            std::vector<WideText> hits;
            for (const char* h : scan.hits) hits.push_back(wide(h));
            append_scan_hits(&files, wide(scan.entry), wide(scan.folder), std::move(hits));
        }
        CapturedReport report;
        report_entries(std::move(files), record_source);
        EXPECT_EQ(report.both(), std::string(c.lines) + "\n");
    }
}

}  // namespace
