// The program on a real console: Wine gives it one in a pseudo-terminal
// (script(1)). The scan's status line appears there and is erased before the
// report goes on; the report file never sees it; the pause waits for a key.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "wine_run.h"

namespace {

// Reads what arrived within ms milliseconds.
std::string read_for(int fd, int ms) {
    std::string out;
    char buffer[4096];
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// The 64-bit program started in the folder on a console of its own: the
// pseudo-terminal that script(1) makes, its input and output as pipes.
struct ConsoleRun {
    pid_t pid = -1;
    int keys = -1;    // what is typed
    int screen = -1;  // what the console shows
};

ConsoleRun start_on_console(const RunFolder& folder) {
    ConsoleRun run;
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) return run;
    std::vector<std::string> env = prefix_env("plain");
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        dup2(from_child[1], 2);
        close(to_child[1]);
        close(from_child[0]);
        setenv("WINEDEBUG", "-all", 1);
        for (auto& assignment : env) putenv(const_cast<char*>(assignment.c_str()));
        execlp("script", "script", "-qec", "wine wzinfo_x64.bin", "/dev/null", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    run.pid = pid;
    run.keys = to_child[1];
    run.screen = from_child[0];
    return run;
}

// Ends the input (script(1) stays until its input ends) and waits up to
// `seconds` for the run to end, collecting the screen; true when it ended
// by itself.
bool ends_within(ConsoleRun& run, int seconds, std::string& screen) {
    close(run.keys);
    int status = -1;
    pid_t waited = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while ((waited = waitpid(run.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::string shown = read_for(run.screen, 500);
        if (shown.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the screen has ended
        screen += shown;
    }
    bool ended = waited == run.pid && WIFEXITED(status);
    if (!ended) kill(run.pid, SIGKILL), waitpid(run.pid, &status, 0);
    close(run.screen);
    return ended;
}

TEST(Console, ScanStatusIsShownAndErasedAndThePauseWaitsForAKey) {
    if (system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    Scenario s = alone(Program::x64, with_config("[folders]\r\n{dir}\\tree=*.none\r\n"));
    for (int i = 0; i < 300; ++i) s.files["tree/d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".txt"] = "x";
    RunFolder folder(s);
    ConsoleRun console = start_on_console(folder);
    ASSERT_GT(console.pid, 0);
    std::string screen;
    for (int i = 0; i < 120 && screen.find("---waiting for keypress---") == std::string::npos; ++i)
        screen += read_for(console.screen, 500);
    ASSERT_NE(screen.find("---waiting for keypress---"), std::string::npos) << screen;
    // Still waiting a second later, with nothing typed.
    screen += read_for(console.screen, 1000);
    EXPECT_EQ(waitpid(console.pid, nullptr, WNOHANG), 0) << "the run ended without a key";
    ASSERT_EQ(write(console.keys, "x", 1), 1);
    EXPECT_TRUE(ends_within(console, 30, screen)) << "the key did not end the run";

    std::size_t shown = screen.find("Scanning Z:");
    std::size_t heading = screen.find("Folder info");
    ASSERT_NE(shown, std::string::npos) << screen;
    ASSERT_NE(heading, std::string::npos) << screen;
    EXPECT_LT(shown, heading);
    EXPECT_NE(screen.find("(1 file)"), std::string::npos) << "shown at the first file" << screen;
    // Erased before the heading: the line is blanked (Wine's console turns
    // the blanks into "erase to the end of the line").
    std::string between = screen.substr(shown, heading - shown);
    EXPECT_TRUE(between.find("\x1b[K") != std::string::npos || between.find(std::string(30, ' ')) != std::string::npos)
        << between;
    std::string report = read_file_bytes(folder.path() + "/wzresult.txt");
    EXPECT_EQ(report.find("Scanning"), std::string::npos);
    EXPECT_NE(report.find("Folder info"), std::string::npos);
}

// Lines without their trailing blanks, and no empty lines at the end: the
// text as a screen shows it.
std::string as_screen(const std::string& text) {
    std::string out, line;
    std::size_t blank_lines = 0;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        char c = at < text.size() ? text[at] : '\n';
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) {
            ++blank_lines;
        } else {
            out.append(blank_lines, '\n').append(line).append("\n");
            blank_lines = 0;
        }
        line.clear();
    }
    return out;
}

// A console narrower than the status line: the line is cut to fit one row,
// so its erasure leaves nothing behind. tmux draws what a terminal of 40
// columns would show; long report lines it joins again (-J).
TEST(Console, OnANarrowConsoleTheErasedStatusLineLeavesNothing) {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    // Its status line, "Scanning Z:\tmp\...\tree (1 file)", takes two rows
    // of 40 columns and more.
    Scenario s = alone(Program::x64, with_config("[folders]\r\n{dir}\\a_folder_name_that_is_long\\tree=*.none\r\n"));
    for (int i = 0; i < 50; ++i) s.files["a_folder_name_that_is_long/tree/f" + std::to_string(i) + ".txt"] = "x";
    RunFolder folder(s);
    const std::string tmux = "tmux -f /dev/null -L wzinfo-e2e-" + std::to_string(getpid()) + " ";
    std::string env = "WINEDEBUG=-all";
    for (const auto& assignment : prefix_env("plain")) env += " '" + assignment + "'";
    std::string start = tmux + "new-session -d -x 40 -y 50 \"cd '" + folder.path() + "' && env " + env +
                        " wine wzinfo_x64.bin\"";
    ASSERT_EQ(system(start.c_str()), 0) << start;
    std::string screen;
    for (int i = 0; i < 240 && screen.find("---waiting for keypress---") == std::string::npos; ++i) {
        usleep(250000);
        screen = output_of(tmux + "capture-pane -p -J");
    }
    if (system((tmux + "send-keys x").c_str()) != 0) ADD_FAILURE() << "no key sent";
    for (int i = 0; i < 40 && system((tmux + "has-session 2>/dev/null").c_str()) == 0; ++i) usleep(250000);
    if (system((tmux + "kill-server 2>/dev/null").c_str()) != 0) {
        // Ended with its program already.
    }
    std::string report = read_file_bytes(folder.path() + "/wzresult.txt");
    ASSERT_NE(report.find("Folder info"), std::string::npos);
    EXPECT_EQ(as_screen(screen), as_screen(report + PAUSE_TEXT));
}

}  // namespace

namespace {

// pause=0: a run that nobody attends ends after the report, on a console
// too, without the prompt.
TEST(Console, PauseZeroEndsTheRunWithoutAKey) {
    if (system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script(1) is not installed";
    RunFolder folder(alone(Program::x64, with_config("[general]\r\npause=0\r\n[files]\r\nmissing.dll\r\n")));
    ConsoleRun console = start_on_console(folder);
    ASSERT_GT(console.pid, 0);
    // Nothing is typed: the input ends at once. (A pause would take the end
    // of input for a key, after its prompt.)
    std::string screen;
    EXPECT_TRUE(ends_within(console, 60, screen)) << "still waiting: " << screen;
    EXPECT_NE(screen.find("missing.dll"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("waiting for keypress"), std::string::npos) << screen;
}

}  // namespace
