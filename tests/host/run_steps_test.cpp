#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "driver/run_steps.h"
#include "report_test_support.h"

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

TEST(RunSteps, CreationTimeIsLocalTimeToTheMinute) {
    char text[100];
    format_creation_time(0, text);
    ASSERT_EQ(std::string(text).size(), 16u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], ' ');
    EXPECT_EQ(text[13], ':');
}

// The offset is the local clock's distance from UTC at that moment: zones
// east and west, a half-hour zone, summer time, and a date before 1970.
TEST(RunSteps, IsoCreationTimeCarriesTheOffset) {
    const struct {
        const char* zone;
        std::time_t when;
        const char* text;
    } cases[] = {
        {"UTC0", 0, "1970-01-01T00:00:00+00:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1796540649, "2026-12-06T08:04:09+01:00"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", 1781082000, "2026-06-10T11:00:00+02:00"},
        {"EST5EDT,M3.2.0,M11.1.0", 1796540649, "2026-12-06T02:04:09-05:00"},
        {"IST-5:30", 1796540649, "2026-12-06T12:34:09+05:30"},
        {"NST3:30", 1796540649, "2026-12-06T03:34:09-03:30"},
        {"UTC0", -86400, "1969-12-31T00:00:00+00:00"},
    };
    const char* saved = std::getenv("TZ");
    std::string saved_zone = saved ? saved : "";
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(iso_creation_time(c.when), c.text) << c.zone;
    }
    if (saved) setenv("TZ", saved_zone.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// Stands in for the per-file line: shows which entries reached it, and
// marks those of the folder part with "F ".
void record_entry(WideString* name, bool in_folder_part) {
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
        for (const char* h : c.hits) files.push_back(wide(h));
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
    EXPECT_EQ(files.size(), 2u);
    report_entries(std::move(files), nullptr);
    EXPECT_EQ(report.both(), "File info\n\n\nFolder info\n\n\n");
}

}  // namespace
