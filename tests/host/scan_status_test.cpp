#include <gtest/gtest.h>

#include <string>

#include "driver/scan_status.h"

namespace {

std::string console;
std::uint64_t clock_ms = 0;

void write(const std::string& text) { console += text; }
std::uint64_t now() { return clock_ms; }

TEST(ScanStatus, ShownAtOnceThenAtMostEveryIntervalAndErasedWhole) {
    console.clear();
    clock_ms = 1000;
    ScanStatus status(write, now, SCAN_STATUS_WIDTH, 250);
    status.file_seen("C:\\App");
    EXPECT_EQ(console, "\rScanning C:\\App (1 file)");
    for (int i = 0; i < 99; ++i) {
        clock_ms += 2;  // 100 files in 198 ms: no new line
        status.file_seen("C:\\App\\sub");
    }
    EXPECT_EQ(console, "\rScanning C:\\App (1 file)");
    clock_ms += 60;
    status.file_seen("C:\\A");
    // The shorter line covers the longer one's tail with blanks.
    std::string longer = "Scanning C:\\App (1 file)";
    std::string shorter = "Scanning C:\\A (101 files)";
    EXPECT_EQ(console, "\r" + longer + "\r" + shorter);
    console.clear();
    status.erase();
    EXPECT_EQ(console, "\r" + std::string(std::max(longer.size(), shorter.size()), ' ') + "\r");
    console.clear();
    status.erase();  // nothing shown since: nothing to erase
    EXPECT_EQ(console, "");
}

TEST(ScanStatus, NothingShownNothingErased) {
    console.clear();
    ScanStatus status(write, now);
    status.erase();
    EXPECT_EQ(console, "");
}

TEST(ScanStatus, LongFoldersAreCutFromTheLeft) {
    std::string folder = "C:\\" + std::string(200, 'x') + "\\last";
    std::string text = scan_status_text(folder, 12345);
    EXPECT_EQ(text.size(), 79u);
    EXPECT_EQ(text.substr(0, 12), "Scanning ...");
    EXPECT_EQ(text.substr(text.size() - 20), "x\\last (12345 files)");
    EXPECT_EQ(scan_status_text("C:\\", 2), "Scanning C:\\ (2 files)");
}

// The console's width less one: a line that fills the row would wrap, and
// the carriage return of the next line or of the erase would reach only
// its last row.
TEST(ScanStatus, LinesFitTheConsoleTheyAreShownOn) {
    const std::string folder = "C:\\" + std::string(60, 'x') + "\\last";
    struct Case {
        std::size_t width;
        std::string expected;
    };
    const Case cases[] = {
        {39, "Scanning ...xxxxxxxxxxxx\\last (7 files)"},
        {200, "Scanning " + folder + " (7 files)"},
        // Too narrow for the counter: its end is cut.
        {15, "Scanning ... (7"},
        {0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(scan_status_text(folder, 7, c.width), c.expected) << c.width;

    console.clear();
    clock_ms = 0;
    ScanStatus status(write, now, 39);
    status.file_seen(folder);
    status.erase();
    EXPECT_EQ(console, "\r" + scan_status_text(folder, 1, 39) + "\r" + std::string(39, ' ') + "\r");
}

}  // namespace
