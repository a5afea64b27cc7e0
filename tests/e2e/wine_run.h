#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// Runs the real programs under Wine in a fresh folder and hands back what a
// user would see: the report file's bytes, the console's bytes, the exit code.

enum class Program { x86, x64 };

const char* program_file(Program program);   // "wzinfo.exe" or "wzinfo_x64.bin"
std::string program_label(Program program);  // "wzinfo" or "wzinfo_x64", for test names

struct Scenario {
    // The text of wzinfo.ini; no file at all when absent.
    bool has_config = false;
    std::string config;
    // Further files beside the programs: relative path -> bytes. A path that
    // ends in "/" is made as a folder.
    std::map<std::string, std::string> files;
    // Programs copied into the folder (both by default, as a user gets them).
    std::vector<Program> programs = {Program::x86, Program::x64};
    // Copies the fixture modules of both builds into x86\ and x64\.
    bool fixtures = false;
    // Runs each program in a UTS namespace of its own with this host name,
    // from which Wine takes the computer name and its DNS domain. The first
    // program of a prefix's server session sets them for the whole session.
    std::string host_name;
};

// In a scenario's config and file names, "{dir}" stands for the run
// folder's Windows path (Z:\tmp\...).

Scenario with_config(std::string config);

// The scenario with only this program in the folder, so that the 32-bit one
// does its run itself (under WoW64, with the "Running in Wow64" line).
Scenario alone(Program program, Scenario scenario);

struct ToolRun {
    bool report_exists = false;
    std::string report;        // wzresult.txt as bytes
    std::string console;       // standard output as bytes
    int exit_code = -1;
    std::string wine_log;      // Wine's standard error; printed when the test fails
};

// The environment that runs a program in one of the test prefixes named in
// wine_prefixes.txt ("ru", "ja", ...): WINEPREFIX, and LANG and LC_ALL of
// the prefix's locale. A run with no such environment goes to the plain
// prefix. A prefix that does not exist yet is made on its first use, so a
// case also runs by hand without preparation.
std::vector<std::string> prefix_env(const std::string& name);

// A fresh folder for one scenario; removed when the object goes.
class RunFolder {
public:
    explicit RunFolder(const Scenario& scenario);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }
    // The folder as Wine's programs see it: Z:\tmp\...
    std::string windows_path() const;
    // Starts the program there, waits for it and for any program it hands
    // the run to (the console pipe ends only when both have ended).
    ToolRun run(Program program, const std::vector<std::string>& extra_env = {}) const;

    // The same in two halves, for a test that acts while the program runs.
    struct Started {
        int pid = -1;
        int console_fd = -1;
    };
    Started start(Program program, const std::vector<std::string>& extra_env = {}) const;
    ToolRun finish(Started started) const;

    // Another program in the folder (a file name relative to it), with
    // arguments.
    ToolRun run_file(const std::string& file, const std::vector<std::string>& args) const;

private:
    Started start_file(const std::string& file, const std::vector<std::string>& args,
                       const std::vector<std::string>& extra_env) const;
    std::string path_;
    std::string host_name_;
};

// Sets up a scenario, runs one program in it and reads the results.
ToolRun run_tool(Program program, const Scenario& scenario);

// The Windows path of a host path under Wine's drive Z:.
std::string windows_path_of(const std::string& host_path);

// One report line of a file entry: the name in its 35-character field, a
// tab, the rest, CR LF.
std::string entry_line(const std::string& name, const std::string& rest);

// What a shell command prints on its standard output.
std::string output_of(const std::string& command);

// The devices a prefix's registry holds (run with prefix_env's
// environment; none: the plain prefix): each instance key three levels below
// HKLM\System\CurrentControlSet\Enum, upper-cased as the platform names
// instances (the key may differ in case), with its HardwareID value as
// reg.exe shows it ("" when it has none).
std::map<std::string, std::string> registry_devices(const std::vector<std::string>& env = {});

// Whether id is the first string of a list as reg.exe shows it: the strings
// joined by "\0", which an ID holding "\0" itself (Wine's HID devices) makes
// ambiguous, so only the start can be checked.
bool shown_first(const std::string& shown_list, const std::string& id);

// A host file's bytes; empty when it cannot be read.
std::string read_file_bytes(const std::string& host_path);

// A Windows program run in the folder under the test prefix's Wine that
// holds on (a file open, a module loaded) until its standard input ends:
// it has told what it holds in the first line it writes, and it lets go
// when the object goes.
class WaitingProgram {
public:
    // command_line: the program and its arguments, quoted for sh.
    WaitingProgram(const std::string& folder, const std::string& command_line);
    ~WaitingProgram();
    WaitingProgram(const WaitingProgram&) = delete;
    WaitingProgram& operator=(const WaitingProgram&) = delete;
    // What it wrote first (up to 63 bytes); "" when it wrote nothing.
    const std::string& first_output() const { return first_output_; }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string first_output_;
};

// UTF-8 text (characters of the Basic Multilingual Plane) as UTF-16LE
// bytes, no byte-order mark: the files the platform writes in UTF-16.
std::string utf16le(const std::string& utf8);

// The SHA-256 of a host file as the system's sha256sum gives it (lower-case
// hex); empty when it cannot be computed.
std::string sha256sum_of(const std::string& host_path);

// The report with the minute of the "Created" line replaced by a fixed text.
std::string mask_time(const std::string& text);

// The report after its "Created" line and the empty line below it.
std::string report_body(const ToolRun& run);

// What the console shows after the report: the prompt, then its erasure.
extern const char* const PAUSE_TEXT;
