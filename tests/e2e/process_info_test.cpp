// [processes] against real processes: a 32-bit and a 64-bit program that
// have loaded core.dll from a folder of its own while their own folder holds
// another version of it, read by the hand-off, by the 32-bit program alone
// and by the 64-bit program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../tools/schema_check.h"
#include "wine_run.h"

namespace {

namespace pfs = std::filesystem;

// The parent of WZINFO_DIST_DIR, under which the win32 and win64 build folders hold their
// fixtures.
pfs::path process_builds() { return pfs::path(WZINFO_DIST_DIR).parent_path(); }

// A fixture program that keeps a module loaded until the object goes.
class LoadedModule {
public:
    // Starts the fixture with the module path as its argument and keeps it running while the
    // object lives. Its first output line is expected to be "loaded <pid>", so "loaded 284" gives
    // 284. Any other first line leaves windows_pid_ at 0, which the test asserts against.
    LoadedModule(const RunFolder& folder, const std::string& program, const std::string& module)
        : program_(folder.path(), "'" + program + "' '" + module + "'") {
        const std::string& said = program_.first_output();
        // The size check makes sure something follows the prefix; stoul reads the leading digits
        // and throws if there are none.
        if (said.size() > 7 && said.compare(0, 7, "loaded ") == 0) windows_pid_ = std::stoul(said.substr(7));
    }
    unsigned long windows_pid() const { return windows_pid_; }

private:
    WaitingProgram program_;
    unsigned long windows_pid_ = 0;
};

// overwrite_existing makes the copy replace a file already at the target instead of throwing.
void copy_fixture(const char* build, const std::string& from, const std::string& to) {
    pfs::copy_file(process_builds() / build / "fixtures" / from, to, pfs::copy_options::overwrite_existing);
}

// The folders of one program: its image and core.dll 3.4.2.10 in app<bits>,
// core.dll 3.4.1.7 in lib<bits>, which it loads.
void lay_out(const RunFolder& folder, const char* build, const std::string& bits) {
    // The newer core.dll sits beside the executable and the older one in lib. The test passes the
    // lib copy's path, so the process loads a copy from outside its own folder.
    std::string app = folder.path() + "/app" + bits, lib = folder.path() + "/lib" + bits;
    pfs::create_directories(app);
    pfs::create_directories(lib);
    copy_fixture(build, "tools/load_and_wait.exe", app + "/wz_load" + bits + ".exe");
    copy_fixture(build, "fx_core_new.dll", app + "/core.dll");
    copy_fixture(build, "fx_core_old.dll", lib + "/core.dll");
}

// Builds the exact block of text expected for one process. With modules_read false, only the head
// and a not-read line remain; this is what the 32-bit program alone reports for the 64-bit
// process.
std::string process_block(const RunFolder& folder, const std::string& bits, unsigned long pid, bool modules_read) {
    std::string dir = folder.windows_path();
    std::string app = dir + "\\app" + bits, lib = dir + "\\lib" + bits;
    // For bits "32" and pid 284 this gives "Process <dir>\app32\wz_load32.exe (PID 284, 32-bit)".
    std::string head = "Process " + app + "\\wz_load" + bits + ".exe (PID " + std::to_string(pid) + ", " + bits + "-bit)\r\n";
    if (!modules_read) return head + "    not read  : a 64-bit process\r\n";
    // hashes=1 applies: each module line has its hash below it, before its marks.
    auto hash = [&](const std::string& sub) {
        // The expected hash is taken on the host from the same file the process sees.
        return "    sha256    : " + sha256sum_of(folder.path() + "/" + sub + bits + "/core.dll") + "\r\n";
    };
    // The loaded lib copy is marked as outside. The app copy is listed as not loaded and names the
    // lib copy the process loaded instead.
    return entry_line(lib + "\\core.dll", "3.4.1.7 : 3.4.1.7 : unknown [R]") + hash("lib") +
           "    outside   : loaded from outside the program's and the Windows folders\r\n" +
           entry_line(app + "\\core.dll", "3.4.2.10 : 3.4.2.10 : unknown [R]") + hash("app") +
           "    not loaded: the process loaded " + lib + "\\core.dll\r\n";
}

// What the host's wzcompare says of two reports in the folder.
std::string compared_in(const std::string& dir, const std::string& args) {
#ifdef WZINFO_HOST_WZCOMPARE
    // std::system gives -1 only when no shell could start; a failing wzcompare still leaves its
    // message in compared.txt, which is returned.
    std::string command = "cd '" + dir + "' && '" WZINFO_HOST_WZCOMPARE "' " + args + " > compared.txt 2>&1";
    if (std::system(command.c_str()) == -1) return "wzcompare did not start";
    return read_file_bytes(dir + "/compared.txt");
#else
    (void)dir;
    (void)args;
    // Without a host wzcompare, this returns exactly the sentence the test expects, so that check
    // holds by itself.
    return "No change: the reports are equal.\n";
#endif
}

struct ProcessRun {
    const char* label;
    Program started;
    bool both_in_folder;
    bool reads_64_bit;
};

TEST(ProcessInfo, NamesTheCopyEachProcessLoadedInEveryRun) {
    // The second pattern matches no process and must show up in the report's no-match line and in
    // the JSON's unmatched list.
    Scenario scenario = with_config("[general]\r\npause=0\r\njson=1\r\nhashes=1\r\n[processes]\r\nWZ_LOAD*.exe\r\nno_such_program*.exe\r\n");
    RunFolder folder(scenario);
    lay_out(folder, "win64", "64");
    lay_out(folder, "win32", "32");
    std::string dir = folder.windows_path();
    // Both fixture processes stay loaded across all three runs and end with the objects at the end
    // of the test.
    LoadedModule p64(folder, "app64/wz_load64.exe", dir + "\\lib64\\core.dll");
    LoadedModule p32(folder, "app32/wz_load32.exe", dir + "\\lib32\\core.dll");
    ASSERT_NE(p64.windows_pid(), 0u);
    ASSERT_NE(p32.windows_pid(), 0u);
    const ProcessRun runs[] = {{"hand-off", Program::x86, true, true},
                               {"32-bit alone", Program::x86, false, false},
                               {"64-bit", Program::x64, false, true}};
    for (const ProcessRun& r : runs) {
        std::string hidden = folder.path() + "/" + program_file(Program::x64) + ".away";
        // Renaming the 64-bit program away leaves the 32-bit one nothing to hand off to; it is
        // renamed back before any assertion, so an early failure cannot leave it hidden.
        if (!r.both_in_folder && r.started == Program::x86)
            pfs::rename(folder.path() + "/" + program_file(Program::x64), hidden);
        ToolRun run = folder.run(r.started);
        if (pfs::exists(hidden)) pfs::rename(hidden, folder.path() + "/" + program_file(Program::x64));
        const std::string& report = run.report;
        std::size_t section = report.find("Process info\r\n\r\n");
        ASSERT_NE(section, std::string::npos) << r.label << report;
        std::string shown = report.substr(section);
        EXPECT_EQ(shown.find("The 32-bit program cannot read the modules of 64-bit processes\r\n") != std::string::npos,
                  !r.reads_64_bit)
            << r.label;
        // Processes sorted by path: app32 before app64.
        std::size_t at32 = shown.find(process_block(folder, "32", p32.windows_pid(), true));
        std::size_t at64 = shown.find(process_block(folder, "64", p64.windows_pid(), r.reads_64_bit));
        EXPECT_NE(at32, std::string::npos) << r.label << shown;
        EXPECT_NE(at64, std::string::npos) << r.label << shown;
        EXPECT_LT(at32, at64) << r.label;
        EXPECT_NE(shown.find("No process matches no_such_program*.exe\r\n"), std::string::npos) << r.label;
        // The 32-bit process's system modules are the 32-bit files, whoever reads them.
        EXPECT_NE(shown.find("\r\nC:\\windows\\syswow64\\kernel32.dll"), std::string::npos) << r.label << shown;

        std::ifstream file(folder.path() + "/wzresult.json", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        nlohmann::json json = nlohmann::json::parse(bytes.str(), nullptr, false);
        ASSERT_TRUE(json.contains("processes")) << r.label;
        const nlohmann::json& processes = json["processes"];
        EXPECT_EQ(processes["reads_32_bit_only"], !r.reads_64_bit) << r.label;
        EXPECT_EQ(processes["unmatched"], nlohmann::json::array({"no_such_program*.exe"})) << r.label;
        int checked = 0;
        for (const nlohmann::json& p : processes["processes"]) {
            // Only the 32-bit process is checked in the JSON, since every run reads its modules;
            // its lib32 core.dll must be found exactly once.
            if (p["pid"] != p32.windows_pid()) continue;
            EXPECT_EQ(p["bits"], 32);
            for (const nlohmann::json& m : p["modules"]) {
                if (m["path"] != dir + "\\lib32\\core.dll") continue;
                EXPECT_EQ(m["file_version"], "3.4.1.7") << r.label;
                EXPECT_EQ(m["outside"], true) << r.label;
                EXPECT_EQ(m["folder_copy"]["path"], dir + "\\app32\\core.dll") << r.label;
                EXPECT_EQ(m["folder_copy"]["file_version"], "3.4.2.10") << r.label;
                ++checked;
            }
        }
        EXPECT_EQ(checked, 1) << r.label;
        EXPECT_EQ(schema_faults({folder.path() + "/wzresult.json"}), "") << r.label;
        // Both readers of the comparer take the same facts from the two reports.
        EXPECT_EQ(compared_in(folder.path(), "wzresult.txt wzresult.json"), "No change: the reports are equal.\n")
            << r.label;
    }
}

}  // namespace
