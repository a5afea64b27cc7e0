// A [folders] entry whose folder the user may not list. Root under Wine
// reads everything, so the programs run as an ordinary user made for the
// test, in a Wine prefix of that user's own: a folder of mode 000 that the
// user owns and one that only root may enter "cannot be read", while the
// readable folder between them is scanned and keeps its report line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

namespace fs = std::filesystem;

int run_shell(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs a shell command as the user, in the prefix in the user's home and
// the plain prefix's locale, with no environment of the caller's.
int shell_as_user(const std::string& name, const std::string& home, const std::string& command) {
    std::string env = "env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=" + home + " USER=" + name + " LOGNAME=" + name +
                      " WINEPREFIX=" + home + "/.wine WINEARCH=win64 WINEDEBUG=-all";
    for (const std::string& assignment : prefix_env("plain"))
        if (assignment.rfind("WINEPREFIX=", 0) != 0) env += " " + assignment;
    return run_shell("runuser -u " + name + " -- " + env + " sh -c '" + command + "'");
}

std::string home_of(const std::string& name) {
    return first_line(output_of("getent passwd " + name + " | cut -d: -f6"));
}

// Ends the server and every program of the user's prefix, then removes the
// user, its home and its server's socket folder.
void remove_user(const std::string& name) {
    const std::string uid = first_line(output_of("id -u " + name + " 2>/dev/null"));
    shell_as_user(name, home_of(name), "wineserver -k >/dev/null 2>&1; wineserver -w");
    run_shell("userdel -r " + name + " >/dev/null 2>&1");
    std::error_code ignored;
    if (!uid.empty()) fs::remove_all("/tmp/.wine-" + uid, ignored);
}

const std::string USER_STEM = "wzinfoe2e";

// Users left by a test run that was killed before it could remove them:
// those whose test process (the number in the name) is gone.
void remove_stale_users() {
    std::istringstream names(output_of("getent passwd | cut -d: -f1"));
    for (std::string name; std::getline(names, name);) {
        if (name.rfind(USER_STEM, 0) != 0 || name.size() == USER_STEM.size()) continue;
        const std::string digits = name.substr(USER_STEM.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        if (kill(static_cast<pid_t>(std::stol(digits)), 0) != 0 && errno == ESRCH) remove_user(name);
    }
}

// An ordinary user with a home, a Wine prefix in it and a persistent
// wineserver for the test's runs, removed on leaving. The name carries the
// test's process id, so that runs side by side never share a user.
class OrdinaryUser {
public:
    OrdinaryUser() : name_(USER_STEM + std::to_string(getpid())) {
        remove_stale_users();
        made_ = run_shell("useradd -m -s /bin/sh " + name_ + " >/dev/null 2>&1") == 0;
        if (!made_) return;
        home_ = home_of(name_);
        // Wine refuses a prefix that its user does not own: the user makes it.
        booted_ = as_user("wineboot -i </dev/null >/dev/null 2>&1; wineserver -w") == 0 &&
                  fs::exists(home_ + "/.wine/system.reg");
        if (booted_) as_user("wineserver -p </dev/null >/dev/null 2>&1");
    }
    ~OrdinaryUser() {
        if (made_) remove_user(name_);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    bool ready() const { return made_ && booted_; }
    const std::string& name() const { return name_; }
    int as_user(const std::string& command) const { return shell_as_user(name_, home_, command); }

private:
    std::string name_, home_;
    bool made_ = false;
    bool booted_ = false;
};

enum class UserRunMode { hand_off, x86_alone, x64 };

struct UserRunCase {
    UserRunMode mode;
    const char* label;
};

struct EntryOutcome {
    std::string entry;
    std::string outcome;
    int hits;
    bool operator==(const EntryOutcome&) const = default;
};

void PrintTo(const EntryOutcome& o, std::ostream* os) { *os << o.entry << ": " << o.outcome << " " << o.hits; }

TEST(FolderOutcomes, AFolderTheUserCannotListCannotBeRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the test makes an ordinary user to run the programs as";
    OrdinaryUser user;
    ASSERT_TRUE(user.ready()) << "no ordinary user " << user.name() << " with a Wine prefix of its own";

    const std::vector<UserRunCase> modes = {{UserRunMode::hand_off, "hand-off"},
                                            {UserRunMode::x86_alone, "32-bit alone"},
                                            {UserRunMode::x64, "64-bit alone"}};
    for (const UserRunCase& c : modes) {
        SCOPED_TRACE(c.label);
        Scenario scenario = with_config("[general]\r\njson=1\r\n[folders]\r\n{dir}\\locked=*.dll\r\n"
                                        "{dir}\\open=*.dll\r\n{dir}\\rootonly=*.dll\r\n");
        if (c.mode == UserRunMode::x86_alone) scenario = alone(Program::x86, scenario);
        if (c.mode == UserRunMode::x64) scenario = alone(Program::x64, scenario);
        // A hit in each folder, so that a listing that should have been
        // refused would show as "scanned".
        for (const char* folder : {"locked", "open", "rootonly"})
            scenario.files[std::string(folder) + "/a.dll"] = "not a module";
        RunFolder folder(scenario);
        const std::string dir = folder.path(), win = folder.windows_path();
        const std::string owners = "chown -R " + user.name() + " '" + dir + "' && chown root '" + dir +
                                   "/rootonly' '" + dir + "/rootonly/a.dll'";
        ASSERT_EQ(run_shell(owners), 0);
        fs::permissions(dir + "/locked", fs::perms::none);
        fs::permissions(dir + "/rootonly", fs::perms::owner_all);

        const std::string program = c.mode == UserRunMode::x64 ? "wzinfo_x64.bin" : "wzinfo.exe";
        const std::string log = dir + ".wine.log";
        int exit_code = user.as_user("cd " + dir + " && wine " + program + " </dev/null >/dev/null 2>" + log);
        const std::string wine_log = read_file_bytes(log);
        fs::remove(log);
        EXPECT_EQ(exit_code, 0) << wine_log;

        const std::string json = read_file_bytes(dir + "/wzresult.json");
        ASSERT_FALSE(json.empty()) << "no wzresult.json\n" << wine_log;
        EXPECT_EQ(schema_faults({dir + "/wzresult.json"}), "");
        std::vector<EntryOutcome> seen;
        const nlohmann::json document = nlohmann::json::parse(json);
        for (const auto& f : document.at("folders"))
            seen.push_back({f.at("entry"), f.at("outcome"), f.at("hits")});
        const std::vector<EntryOutcome> expected{{win + "\\locked=*.dll", "cannot be read", 0},
                                                 {win + "\\open=*.dll", "scanned", 1},
                                                 {win + "\\rootonly=*.dll", "cannot be read", 0}};
        EXPECT_EQ(seen, expected) << wine_log;

        const std::string report = read_file_bytes(dir + "/wzresult.txt");
        const std::string line = entry_line(win + "\\open\\a.dll", "Not a module");
        EXPECT_NE(report.find("Folder info\r\n\r\n" + line), std::string::npos) << report << wine_log;
        EXPECT_EQ(report.find("locked"), std::string::npos) << report;
        EXPECT_EQ(report.find("rootonly"), std::string::npos) << report;
    }
}

}  // namespace
