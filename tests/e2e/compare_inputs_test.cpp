// wzcompare.exe over a folder of reports under Wine: the whole reports of
// runs that asked for one part alone (no file list) are read; a named pipe
// and a device among them are named and never opened; the baseline in the
// folder it is compared with is skipped and counted.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "wine_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path PROGRAM_BUILDS = fs::path(WZINFO_DIST_DIR).parent_path();

// Should a run open the FIFO after all and wait for a writer, a writer that
// comes and goes after a while ends the wait, and the case fails instead of
// hanging.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo) : fifo_(std::move(fifo)), thread_([this] { watch(); }) {}
    ~FifoWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }
    bool fired() const { return fired_; }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_) {
            if (woken_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) return;
            int fd = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                fired_ = true;
                close(fd);
            }
        }
    }
    std::string fifo_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

bool holds_text(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(CompareInputs, ReportsWithoutAFileListAreReadAndAPipeOrADeviceIsNeverOpened) {
    Scenario scenario = alone(Program::x64, Scenario{});
    scenario.files["wzcompare.exe"] = read_file_bytes((PROGRAM_BUILDS / "win32" / "bin" / "wzcompare.exe").string());
    scenario.files["mods/plain.dll"] =
        read_file_bytes((PROGRAM_BUILDS / "win64" / "fixtures" / "fx_plain.dll").string());
    scenario.files["reports/"] = "";
    RunFolder folder(scenario);
    const fs::path dir(folder.path());
    const std::pair<const char*, std::string> runs[] = {
        {"devices", "[devices]\r\nROOT\\\r\n"},
        {"folders", "[folders]\r\n" + folder.windows_path() + "\\mods=*.dll\r\n"},
        {"details", "[general]\r\nsystemdetails=1\r\n"},
    };
    for (const auto& [name, config] : runs) {
        std::ofstream(dir / "wzinfo.ini", std::ios::binary | std::ios::trunc) << config;
        ToolRun run = folder.run(Program::x64);
        ASSERT_EQ(run.exit_code, 0) << name;
        ASSERT_FALSE(holds_text(run.report, "File info")) << run.report;
        fs::copy_file(dir / "wzresult.txt", dir / "reports" / (std::string(name) + ".txt"));
    }
    ASSERT_EQ(mkfifo((dir / "reports" / "fifo").c_str(), 0600), 0);
    // Wine takes a file named "nul" in any folder for the null device, as
    // Windows takes "NUL".
    std::ofstream(dir / "reports" / "nul") << "VO Deze v1.0.3.1\n";
    FifoWatchdog watchdog((dir / "reports" / "fifo").string());

    ToolRun table = folder.run_file("wzcompare.exe", {"--table", "reports"});
    EXPECT_EQ(table.exit_code, 2);
    EXPECT_TRUE(holds_text(table.console, "reports\\folders.txt,folders,,") &&
                holds_text(table.console, "\\mods\\plain.dll,module,"))
        << table.console;
    EXPECT_TRUE(holds_text(table.wine_log, "reports\\fifo: a named pipe (FIFO), not a report file: not opened"))
        << table.wine_log;
    EXPECT_TRUE(holds_text(table.wine_log, "reports\\nul: a device, not a report file: not opened")) << table.wine_log;
    EXPECT_FALSE(holds_text(table.wine_log, "cut short")) << table.wine_log;
    ToolRun sheet = folder.run_file("wzcompare.exe", {"--table", "--spreadsheet", "reports\\folders.txt"});
    EXPECT_EQ(sheet.exit_code, 0);
    EXPECT_TRUE(holds_text(sheet.console, "\\mods\\plain.dll,module,") && !holds_text(sheet.console, "\r\r\n"))
        << sheet.console;

    ToolRun baseline = folder.run_file("wzcompare.exe", {"--baseline", "reports\\folders.txt", "reports"});
    EXPECT_EQ(baseline.exit_code, 2);
    EXPECT_TRUE(holds_text(baseline.console, "== reports\\devices.txt ==")) << baseline.console;
    EXPECT_FALSE(holds_text(baseline.console, "== reports\\folders.txt ==")) << baseline.console;
    EXPECT_TRUE(holds_text(baseline.console,
                           "Against reports\\folders.txt: 0 equal, 2 different, 2 not read, 1 skipped "
                           "(the baseline's own file).\r\n"))
        << baseline.console;

    // Two reports: the console is refused as well (a pipe named there is
    // read, as a shell hands one over).
    ToolRun two = folder.run_file("wzcompare.exe", {"reports\\folders.txt", "CON"});
    EXPECT_EQ(two.exit_code, 2);
    EXPECT_TRUE(holds_text(two.wine_log, "CON: a ")) << two.wine_log;
    EXPECT_FALSE(watchdog.fired()) << "a run opened the FIFO and waited on it";
}

}  // namespace
