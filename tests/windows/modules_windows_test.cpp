// The dependency resolver over the real platform under Wine: the process's
// API set schema, the system folder each machine's loader searches (the
// 64-bit one read from the 32-bit program too), PATH, and the fixtures.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>

#include "modules/dependency_closure.h"
#include "modules/module_names.h"
#include "modules/api_set_map_windows.h"
#include "modules/module_port_windows.h"
#include "modules/pe_layout.h"
#include "temp_folder.h"
#include "text/utf8.h"

namespace {

std::string utf8(const wchar_t* text) { return wide_to_utf8(text, wcslen(text)); }

#ifdef _WIN64
const wchar_t* const OWN_FIXTURES = WZINFO_FIXTURES_WIN64;
#else
const wchar_t* const OWN_FIXTURES = WZINFO_FIXTURES_WIN32;
#endif

const ResolvedModule* module_named(const DependencyClosure& closure, const std::string& name) {
    for (const ResolvedModule& m : closure.modules)
        if (lower_ascii(m.name) == name) return &m;
    return nullptr;
}

bool starts_with_folder(const std::string& path, const std::string& folder) {
    return !folder.empty() && lower_ascii(path).rfind(lower_ascii(folder) + "\\", 0) == 0;
}

TEST(ModulesWindows, ProcessApiSetSchema) {
    const ApiSetMap& map = process_api_set_map();
    EXPECT_EQ(map.version, 6u);
    std::cout << "API set schema: version " << map.version << ", " << map.entries.size() << " entries\n";
    EXPECT_GE(map.entries.size(), 400u);
    for (const char* set : {"api-ms-win-core-synch-l1-2-0.dll", "api-ms-win-core-file-l1-1-0.dll",
                            "api-ms-win-core-processthreads-l1-1-0.dll"}) {
        std::string host;
        EXPECT_EQ(resolve_api_set(map, set, "app.exe", &host), ApiSetResolution::resolved) << set;
        EXPECT_TRUE(host.size() > 4 && lower_ascii(host.substr(host.size() - 4)) == ".dll") << set << ": " << host;
    }
}

// The program, its DLL and the forwarder's target in one folder, the DLL
// that PATH alone finds in another.
class ModulesWindowsTree : public ::testing::Test {
protected:
    void SetUp() override {
        copy(OWN_FIXTURES, app_, {"dep_app.exe", "dep_lib.dll", "dep_fwd.dll", "dep_cycle_a.dll", "dep_cycle_b.dll",
                                  "dep_delay.dll", "dep_machine.dll"});
        copy(OWN_FIXTURES, tools_, {"dep_onpath.dll"});
        DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
        saved_path_.resize(size);
        GetEnvironmentVariableW(L"PATH", saved_path_.data(), size);
        std::wstring tools = wide(tools_.file("."));
        tools.resize(tools.size() - 2);
        std::wstring path = saved_path_.c_str() + std::wstring(L";") + tools;
        SetEnvironmentVariableW(L"PATH", path.c_str());
    }
    void TearDown() override { SetEnvironmentVariableW(L"PATH", saved_path_.c_str()); }

    static std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    static void copy(const wchar_t* from, const TempFolder& to, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            std::wstring source = std::wstring(from) + L"\\deps\\" + wide(name);
            ASSERT_TRUE(CopyFileW(source.c_str(), wide(to.file(name)).c_str(), FALSE)) << name;
        }
    }
    TempFolder app_, tools_;
    std::wstring saved_path_;
};

TEST_F(ModulesWindowsTree, ResolvesTheProgramAsItsLoaderWould) {
    ModulePort port = platform_module_port();
    ModuleCache cache;
    DependencyClosure closure = resolve_dependency_closure(app_.file("dep_app.exe"), port, &cache);
#ifdef _WIN64
    EXPECT_EQ(closure.machine, MACHINE_AMD64);
#else
    EXPECT_EQ(closure.machine, MACHINE_I386);
#endif
    ModuleSearchFolders folders = port.folders(port.context, closure.machine);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
#ifdef _WIN64
    EXPECT_EQ(lower_ascii(folders.system), lower_ascii(utf8(system)));
#else
    // The 32-bit loader on 64-bit Windows searches SysWOW64.
    wchar_t wow64[MAX_PATH];
    ASSERT_GT(GetSystemWow64DirectoryW(wow64, MAX_PATH), 0u);
    EXPECT_EQ(lower_ascii(folders.system), lower_ascii(utf8(wow64)));
#endif
    for (const ResolvedModule& m : closure.modules)
        std::cout << m.name << " <- " << found_by_name(m.found_by) << ": " << m.path << "\n";
    const ResolvedModule* lib = module_named(closure, "dep_lib.dll");
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->found_by, FoundBy::application_folder);
    const ResolvedModule* onpath = module_named(closure, "dep_onpath.dll");
    ASSERT_NE(onpath, nullptr);
    EXPECT_EQ(onpath->found_by, FoundBy::path_folder);
    // The API set's host comes from the machine's own system folder, and
    // exports Sleep there.
    auto host = std::find_if(closure.modules.begin(), closure.modules.end(), [](const ResolvedModule& m) {
        return m.api_set == "api-ms-win-core-synch-l1-2-0.dll";
    });
    ASSERT_NE(host, closure.modules.end());
    EXPECT_TRUE(starts_with_folder(host->path, folders.system)) << host->path;
    EXPECT_TRUE(host->found_by == FoundBy::known_dll || host->found_by == FoundBy::system_folder);
    for (const MissingImport& m : closure.missing) {
        std::cout << "missing: " << missing_kind_name(m.kind) << " " << m.dll << " " << m.function << "\n";
        EXPECT_NE(m.dll, host->name) << m.function;
    }
    auto absent = std::find_if(closure.missing.begin(), closure.missing.end(),
                               [](const MissingImport& m) { return m.dll == "dep_absent.dll"; });
    ASSERT_NE(absent, closure.missing.end());
    EXPECT_EQ(absent->kind, MissingKind::dll);
    EXPECT_TRUE(std::find(absent->searched.begin(), absent->searched.end(), folders.system) != absent->searched.end());
    EXPECT_FALSE(closure.can_start);
}

TEST_F(ModulesWindowsTree, OtherMachineDllIsPassedOverUnderWine) {
    // The other build's DLL in the program's folder, the right one on PATH.
    const wchar_t* other = OWN_FIXTURES == std::wstring(WZINFO_FIXTURES_WIN64) ? WZINFO_FIXTURES_WIN32 : WZINFO_FIXTURES_WIN64;
    copy(other, app_, {"dep_onpath.dll"});
    ModulePort port = platform_module_port();
    EXPECT_TRUE(port.skip_other_machine);  // Wine's loader
    ModuleCache cache;
    DependencyClosure closure = resolve_dependency_closure(app_.file("dep_app.exe"), port, &cache);
    const ResolvedModule* onpath = module_named(closure, "dep_onpath.dll");
    ASSERT_NE(onpath, nullptr);
    EXPECT_EQ(onpath->found_by, FoundBy::path_folder);
    ASSERT_EQ(onpath->passed_over.size(), 1u);
    EXPECT_EQ(lower_ascii(onpath->passed_over[0].path), lower_ascii(app_.file("dep_onpath.dll")));
}

// Run by a test of its own with WINEPATH naming a folder that holds
// dep_onpath.dll alone (tests/e2e/CMakeLists.txt); skipped elsewhere.
TEST(ModulesWinePath, FindsADllOnlyThroughWinePath) {
    if (GetEnvironmentVariableW(L"WZINFO_WINEPATH_TEST", nullptr, 0) == 0) GTEST_SKIP() << "WINEPATH is not set";
    TempFolder app;
    for (const char* name : {"dep_app.exe", "dep_lib.dll", "dep_fwd.dll"}) {
        std::wstring source = std::wstring(OWN_FIXTURES) + L"\\deps\\" + std::wstring(name, name + strlen(name));
        std::string target = app.file(name);
        ASSERT_TRUE(CopyFileW(source.c_str(), std::wstring(target.begin(), target.end()).c_str(), FALSE)) << name;
    }
    ModulePort port = platform_module_port();
    ModuleCache cache;
    DependencyClosure closure = resolve_dependency_closure(app.file("dep_app.exe"), port, &cache);
    const ResolvedModule* onpath = module_named(closure, "dep_onpath.dll");
    ASSERT_NE(onpath, nullptr);
    EXPECT_EQ(onpath->found_by, FoundBy::path_folder);
    EXPECT_NE(lower_ascii(onpath->path).find("deps_path"), std::string::npos) << onpath->path;
}

// Common controls 6, which a program's manifest asks for, comes from the
// side-by-side store through the program's activation context.
TEST(ModulesWindows, ManifestDependencyComesFromTheSideBySideStore) {
    ModulePort port = platform_module_port();
    ModuleCache cache;
    std::string entry = utf8(OWN_FIXTURES) + "\\deps\\dep_sxs.exe";
    DependencyClosure closure = resolve_dependency_closure(entry, port, &cache);
    const ResolvedModule* comctl = module_named(closure, "comctl32.dll");
    ASSERT_NE(comctl, nullptr);
    std::cout << "comctl32.dll <- " << found_by_name(comctl->found_by) << ": " << comctl->path << "\n";
    EXPECT_EQ(comctl->found_by, FoundBy::side_by_side);
    EXPECT_NE(lower_ascii(comctl->path).find("winsxs"), std::string::npos) << comctl->path;
    for (const MissingImport& m : closure.missing)
        EXPECT_NE(lower_ascii(m.dll), "comctl32.dll") << missing_kind_name(m.kind) << " " << m.function;
}

// A private assembly: its manifest and DLL in a folder of its name below
// the program's, found only through the program's activation context.
TEST(ModulesWindows, PrivateAssemblyDllComesFromItsFolder) {
    TempFolder app;
    std::string assembly = app.file("wzinfo.fixture.private");
    ASSERT_TRUE(CreateDirectoryA(assembly.c_str(), nullptr));
    std::string manifest = assembly + "\\wzinfo.fixture.private.manifest";
    std::string dll = assembly + "\\dep_private_dll.dll";
    std::string deps = utf8(OWN_FIXTURES) + "\\deps\\";
    ASSERT_TRUE(CopyFileA((deps + "dep_private.exe").c_str(), app.file("dep_private.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((deps + "dep_private_dll.dll").c_str(), dll.c_str(), FALSE));
#ifdef _WIN64
    const char* architecture = "amd64";
#else
    const char* architecture = "x86";
#endif
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                   "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
                                   "  <assemblyIdentity type=\"win32\" name=\"wzinfo.fixture.private\" version=\"1.0.0.0\""
                                   " processorArchitecture=\"") +
                       architecture + "\"/>\n  <file name=\"dep_private_dll.dll\"/>\n</assembly>\n";
    HANDLE file = CreateFileA(manifest.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);

    ModulePort port = platform_module_port();
    ModuleCache cache;
    DependencyClosure closure = resolve_dependency_closure(app.file("dep_private.exe"), port, &cache);
    const ResolvedModule* found = module_named(closure, "dep_private_dll.dll");
    DeleteFileA(manifest.c_str());
    DeleteFileA(dll.c_str());
    RemoveDirectoryA(assembly.c_str());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->found_by, FoundBy::side_by_side) << found_by_name(found->found_by);
    EXPECT_EQ(lower_ascii(found->path), lower_ascii(dll));
    EXPECT_TRUE(closure.can_start);
}

// One path into System32 names a 32-bit file for a 32-bit program's loader
// and a 64-bit one for a 64-bit program's, whichever program reads it.
TEST(ModulesWindows, SystemFolderFileAsEachMachineSeesIt) {
    ModulePort port = platform_module_port();
    ModuleCache cache;
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    std::string path = utf8(system) + "\\kernelbase.dll";
    for (std::uint16_t machine : {MACHINE_I386, MACHINE_AMD64}) {
        EXPECT_TRUE(port.file_exists(port.context, path, machine)) << machine_name(machine);
        const ModuleFacts& facts = module_facts(&cache, port, path, machine);
        EXPECT_TRUE(facts.image) << machine_name(machine);
        EXPECT_EQ(facts.machine, machine) << machine_name(machine);
    }
}

// A 64-bit program's closure needs the real System32, which the 32-bit
// program reaches through its alias.
TEST(ModulesWindows, SixtyFourBitProgramSeesTheNativeSystemFolder) {
    ModulePort port = platform_module_port();
    ModuleCache cache;
    std::string entry = utf8(WZINFO_FIXTURES_WIN64) + "\\deps\\dep_app.exe";
    DependencyClosure closure = resolve_dependency_closure(entry, port, &cache);
    EXPECT_EQ(closure.machine, MACHINE_AMD64);
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    auto host = std::find_if(closure.modules.begin(), closure.modules.end(), [](const ResolvedModule& m) {
        return m.api_set == "api-ms-win-core-synch-l1-2-0.dll";
    });
    ASSERT_NE(host, closure.modules.end());
    EXPECT_TRUE(starts_with_folder(host->path, utf8(system))) << host->path;
    EXPECT_EQ(host->machine, MACHINE_AMD64);
    for (const MissingImport& m : closure.missing) EXPECT_NE(m.dll, host->name) << m.function;
}

}  // namespace
