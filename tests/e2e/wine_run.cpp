#include "wine_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

const char* const PAUSE_TEXT = "\r\n---waiting for keypress---\r                          \r";

namespace {

// The test build's own prefix and programs, unless the environment names others.
std::string setting(const char* name, const char* built_in) {
    const char* value = std::getenv(name);
    return value && *value ? value : built_in;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

std::string output_of(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::map<std::string, std::string> registry_devices(const std::vector<std::string>& env) {
    const std::string root = "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum\\";
    std::string command;
    for (const std::string& assignment : env.empty() ? prefix_env("plain") : env) command += assignment + " ";
    std::istringstream listing(output_of(command + "WINEDEBUG=-all wine reg query '" + root.substr(0, root.size() - 1) +
                                         "' /s 2>/dev/null"));
    std::map<std::string, std::string> devices;
    std::string key;  // the instance key being read; "" in any other key
    const std::string hardware_id = "    HARDWAREID    REG_MULTI_SZ    ";  // Wine writes "HardwareId"
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    for (std::string line; std::getline(listing, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(root, 0) == 0) {
            key = line.substr(root.size());
            if (std::count(key.begin(), key.end(), '\\') != 2) key.clear();
            key = upper(key);
            if (!key.empty()) devices[key];
        } else if (!key.empty() && upper(line.substr(0, hardware_id.size())) == hardware_id) {
            devices[key] = line.substr(hardware_id.size());
        }
    }
    return devices;
}

bool shown_first(const std::string& shown_list, const std::string& id) {
    return shown_list == id || shown_list.rfind(id + "\\0", 0) == 0;
}

std::string read_file_bytes(const std::string& host_path) {
    std::ifstream in(host_path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string utf16le(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        std::size_t n = 1;
        if (c >= 0xE0) {
            code = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
            n = 3;
        } else if (c >= 0xC0) {
            code = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            n = 2;
        }
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
        i += n;
    }
    return out;
}

WaitingProgram::WaitingProgram(const std::string& folder, const std::string& command_line) {
    std::string command = "cd '" + folder + "' && WINEDEBUG=-all WINEPREFIX='" + std::string(WZINFO_WINEPREFIX) +
                          "' wine " + command_line;
    int to_child[2], from_child[2];
    // Close-on-exec: a program started later (the run, another waiting
    // program, or the explorer.exe that Wine starts with the first of them
    // and keeps for the server's life) must not inherit the end that lets
    // this one go, or it never sees the end of its input.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    input_ = to_child[1];
    char buffer[64] = {};
    ssize_t n = read(from_child[0], buffer, sizeof buffer - 1);
    if (n > 0) first_output_.assign(buffer, static_cast<std::size_t>(n));
    close(from_child[0]);
}

WaitingProgram::~WaitingProgram() {
    if (input_ >= 0) close(input_);  // the program lets go at the end of its input
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

std::string report_body(const ToolRun& run) {
    std::string report = mask_time(run.report);
    const std::string created = "Created  : <time>\r\n\r\n";
    std::size_t at = report.find(created);
    return at == std::string::npos ? "<no created line>\r\n" + report : report.substr(at + created.size());
}

std::string sha256sum_of(const std::string& host_path) {
    std::string command = "sha256sum '" + host_path + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char digest[65] = {};
    bool read = std::fread(digest, 1, 64, pipe) == 64;
    pclose(pipe);
    return read ? std::string(digest) : "";
}

const char* program_file(Program program) { return program == Program::x86 ? "wzinfo.exe" : "wzinfo_x64.bin"; }

std::string program_label(Program program) { return program == Program::x86 ? "wzinfo" : "wzinfo_x64"; }

Scenario with_config(std::string config) {
    Scenario s;
    s.has_config = true;
    s.config = std::move(config);
    return s;
}

std::string windows_path_of(const std::string& host_path) {
    std::string path = "Z:" + host_path;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

std::string entry_line(const std::string& name, const std::string& rest) {
    std::string field = name;
    if (field.size() < 35) field.append(35 - field.size(), ' ');
    return field + "\t" + rest + "\r\n";
}

namespace {

std::string with_folder(std::string text, const std::string& folder) {
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) text.replace(at, 5, folder);
    return text;
}

}  // namespace

std::string RunFolder::windows_path() const { return windows_path_of(path_); }

Scenario alone(Program program, Scenario scenario) {
    scenario.programs = {program};
    return scenario;
}

RunFolder::RunFolder(const Scenario& scenario) {
    fs::path base = fs::temp_directory_path() / "wzinfo-e2e-XXXXXX";
    std::string pattern = base.string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    host_name_ = scenario.host_name;
    fs::path dist = setting("WZINFO_DIST", WZINFO_DIST_DIR);
    for (Program p : scenario.programs) fs::copy_file(dist / program_file(p), fs::path(path_) / program_file(p));
    if (scenario.has_config) write_bytes(fs::path(path_) / "wzinfo.ini", with_folder(scenario.config, windows_path()));
    if (scenario.fixtures) {
        fs::path builds = fs::path(WZINFO_DIST_DIR).parent_path();
        fs::copy(builds / "win32" / "fixtures", fs::path(path_) / "x86");
        fs::copy(builds / "win64" / "fixtures", fs::path(path_) / "x64");
    }
    for (const auto& [name, bytes] : scenario.files) {
        if (!name.empty() && name.back() == '/')
            fs::create_directories(fs::path(path_) / name);
        else
            write_bytes(fs::path(path_) / name, bytes);
    }
}

RunFolder::~RunFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

namespace {

struct PrefixEntry {
    std::string name, suffix, lang;
};

std::vector<PrefixEntry> prefix_table() {
    std::vector<PrefixEntry> table;
    std::ifstream in(std::string(WZINFO_E2E_DIR) + "/wine_prefixes.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        PrefixEntry e;
        if (fields >> e.name >> e.suffix >> e.lang) table.push_back(e);
    }
    return table;
}

// The value of NAME=... in an environment list, else the fallback.
std::string value_in(const std::vector<std::string>& env, const std::string& name, const std::string& fallback) {
    std::string found = fallback;
    for (const auto& assignment : env)
        if (assignment.rfind(name + "=", 0) == 0) found = assignment.substr(name.size() + 1);
    return found;
}

// Makes the prefix (about 15 s) when the test run has not made it yet.
void ensure_prefix(const std::string& prefix, const std::string& lang) {
    if (fs::exists(prefix + "/system.reg")) return;
    std::string command = "unset LANGUAGE; WINEDEBUG=-all WINEARCH=win64 WINEPREFIX='" + prefix + "' LANG='" + lang +
                          "' LC_ALL='" + lang + "' wineboot -i </dev/null >/dev/null 2>&1; WINEPREFIX='" + prefix +
                          "' wineserver -w";
    if (std::system(command.c_str()) != 0) {
        // The run that follows shows what went wrong.
    }
}

// Prints the Wine logs of the runs of a test that failed, so that a red
// test can be read from its output alone.
std::vector<std::string> test_logs;

class WineLogPrinter : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { test_logs.clear(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result() && info.result()->Failed())
            for (const auto& log : test_logs) std::printf("%s", log.c_str());
        test_logs.clear();
    }
};

const bool log_printer_added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WineLogPrinter);
    return true;
}();

}  // namespace

std::vector<std::string> prefix_env(const std::string& name) {
    for (const PrefixEntry& e : prefix_table()) {
        if (e.name != name) continue;
        return {"WINEPREFIX=" + setting("WINEPREFIX", WZINFO_WINEPREFIX) + (e.suffix == "." ? "" : e.suffix),
                "LANG=" + e.lang, "LC_ALL=" + e.lang};
    }
    throw std::runtime_error("no Wine prefix named " + name + " in wine_prefixes.txt");
}

namespace {

// A wineserver that outlives each program keeps the runs from racing with a
// server that is shutting down. Under CTest one already runs for the whole
// test run; run by hand, this one ends half a minute after the last test.
void keep_wineserver_running() {
    static bool started = false;
    if (started) return;
    started = true;
    std::string command = "WINEPREFIX='" + setting("WINEPREFIX", WZINFO_WINEPREFIX) +
                          "' wineserver -p30 </dev/null >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        // One is running already.
    }
}

}  // namespace

RunFolder::Started RunFolder::start(Program program, const std::vector<std::string>& extra_env) const {
    return start_file(program_file(program), {}, extra_env);
}

RunFolder::Started RunFolder::start_file(const std::string& file, const std::vector<std::string>& args,
                                         const std::vector<std::string>& extra_env) const {
    // The plain prefix and its locale unless the case names another: the
    // caller's locale never decides what a run sees.
    std::vector<std::string> env = prefix_env("plain");
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    ensure_prefix(value_in(env, "WINEPREFIX", ""), value_in(env, "LANG", ""));
    keep_wineserver_running();
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    std::string log = path_ + ".wine.log";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(path_.c_str()) != 0) _exit(127);
        int null_in = open("/dev/null", O_RDONLY);
        int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null_in, 0);
        dup2(pipe_fds[1], 1);
        dup2(err, 2);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        if (!host_name_.empty() &&
            (unshare(CLONE_NEWUTS) != 0 || sethostname(host_name_.data(), host_name_.size()) != 0)) {
            std::fprintf(stderr, "no host name of its own for the run: %s\n", std::strerror(errno));
            _exit(126);
        }
        setenv("WINEDEBUG", "-all", 1);
        unsetenv("LANGUAGE");  // would choose the language of Wine's messages
        for (const auto& assignment : env) putenv(const_cast<char*>(assignment.c_str()));
        std::vector<char*> argv{const_cast<char*>("wine"), const_cast<char*>(file.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp("wine", argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    return Started{pid, pipe_fds[0]};
}

ToolRun RunFolder::finish(Started started) const {
    ToolRun result;
    char buffer[65536];
    for (ssize_t n; (n = read(started.console_fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.console.append(buffer, static_cast<std::size_t>(n));
    }
    close(started.console_fd);
    int status = 0;
    waitpid(started.pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::path report = fs::path(path_) / "wzresult.txt";
    result.report_exists = fs::is_regular_file(report);
    if (result.report_exists) result.report = read_file_bytes(report.string());
    result.wine_log = read_file_bytes(path_ + ".wine.log");
    if (!result.wine_log.empty()) test_logs.push_back("Wine's log of a run in " + path_ + ":\n" + result.wine_log);
    std::error_code ignored;
    fs::remove(path_ + ".wine.log", ignored);
    return result;
}

ToolRun RunFolder::run(Program program, const std::vector<std::string>& extra_env) const {
    return finish(start(program, extra_env));
}

ToolRun RunFolder::run_file(const std::string& file, const std::vector<std::string>& args) const {
    return finish(start_file(file, args, {}));
}

ToolRun run_tool(Program program, const Scenario& scenario) {
    RunFolder folder(scenario);
    return folder.run(program);
}

std::string mask_time(const std::string& text) {
    static const std::regex created("Created  : \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}");
    return std::regex_replace(text, created, "Created  : <time>");
}
