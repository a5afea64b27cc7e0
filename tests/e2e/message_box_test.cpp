// The invalid-path message box, for real: on a virtual X display the box
// appears and blocks the run until it is closed. (Without a display Wine's
// MessageBoxA returns at once, which the other tests rely on.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "wine_run.h"

namespace {

// Xvfb on a display of its own for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int number = 71; number < 90 && pid_ < 0; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
            std::string name = ":" + std::to_string(number);
            pid_t pid = fork();
            if (pid == 0) {
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
                    pid_ = pid;
                    name_ = name;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid_ < 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool ok() const { return pid_ > 0; }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

// The X window id of a window with exactly this title, or "".
std::string find_window(const std::string& display, const std::string& title) {
    std::string ids =
        output_of("DISPLAY=" + display + " xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
    return ids.substr(0, ids.find('\n'));
}

TEST(MessageBox, InvalidPathShowsTheBoxAndTheRunWaitsForIt) {
    VirtualDisplay display;
    ASSERT_TRUE(display.ok()) << "Xvfb did not start";
    Scenario s = with_config("[files]\r\nmissing.dll\r\n[exfolders]\r\n{dir}\r\n");
    RunFolder folder(s);
    // A prefix of its own, whose desktop starts on this display.
    std::vector<std::string> env = prefix_env("display");
    env.push_back("DISPLAY=" + display.name());
    RunFolder::Started run = folder.start(Program::x64, env);

    std::string window;
    for (int i = 0; i < 300 && window.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = find_window(display.name(), "Error");
    }
    ASSERT_FALSE(window.empty()) << "no window titled Error appeared";
    // The box holds the run: the program has not ended while it is shown.
    EXPECT_EQ(waitpid(run.pid, nullptr, WNOHANG), 0);
    std::string text = output_of("DISPLAY=" + display.name() + " xdotool getwindowname " + window);
    EXPECT_EQ(text, "Error\n");

    // The box may take a moment to accept the focus: press Return until it goes.
    bool closed = false;
    for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
        output_of("DISPLAY=" + display.name() + " xdotool windowfocus --sync " + window + " key Return 2>&1");
        for (int i = 0; i < 10 && !closed; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            closed = find_window(display.name(), "Error").empty();
        }
    }
    if (!closed) {
        ADD_FAILURE() << "the box did not close on Return";
        output_of("DISPLAY=" + display.name() + " xdotool windowkill " + window);
    }
    ToolRun result = folder.finish(run);
    EXPECT_EQ(result.exit_code, 0);
    std::string report = mask_time(result.report);
    EXPECT_NE(report.find("File info\r\n\r\nVO Deze is executed from invalid path\r\n\r\n"), std::string::npos) << report;
    EXPECT_EQ(mask_time(result.console), report + PAUSE_TEXT);
}

}  // namespace
