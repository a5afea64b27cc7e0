// Activation contexts shared between importers under Wine: programs of one
// folder whose manifests differ in their own identity alone get the same
// answers; one whose manifest also has a <file> element of its own gets its
// own, whichever program's closure comes first.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "modules/dependency_closure.h"
#include "modules/module_names.h"
#include "modules/module_port_windows.h"
#include "temp_folder.h"
#include "text/utf8.h"

namespace {

#ifdef _WIN64
const wchar_t* const FIXTURES_OF_THIS_BUILD = WZINFO_FIXTURES_WIN64;
const char* const ASSEMBLY_ARCHITECTURE = "amd64";
#else
const wchar_t* const FIXTURES_OF_THIS_BUILD = WZINFO_FIXTURES_WIN32;
const char* const ASSEMBLY_ARCHITECTURE = "x86";
#endif

const ResolvedModule* closure_module(const DependencyClosure& closure, const std::string& name) {
    for (const ResolvedModule& m : closure.modules)
        if (lower_ascii(m.name) == name) return &m;
    return nullptr;
}

// The three programs, dep_fwd.dll beside them, and the private assembly
// their manifests ask for in a folder of its name below theirs.
class SharedContextFolder {
public:
    SharedContextFolder() {
        std::string deps = wide_to_utf8(FIXTURES_OF_THIS_BUILD, wcslen(FIXTURES_OF_THIS_BUILD)) + "\\deps\\";
        for (const char* name : {"dep_shared_a.exe", "dep_shared_b.exe", "dep_shared_file.exe", "dep_fwd.dll"})
            copied_ = CopyFileA((deps + name).c_str(), app_.file(name).c_str(), FALSE) && copied_;
        assembly_ = app_.file("wzinfo.fixture.private");
        CreateDirectoryA(assembly_.c_str(), nullptr);
        copied_ = CopyFileA((deps + "dep_private_dll.dll").c_str(), private_dll().c_str(), FALSE) && copied_;
        std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                       "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
                                       "  <assemblyIdentity type=\"win32\" name=\"wzinfo.fixture.private\""
                                       " version=\"1.0.0.0\" processorArchitecture=\"") +
                           ASSEMBLY_ARCHITECTURE + "\"/>\n  <file name=\"dep_private_dll.dll\"/>\n</assembly>\n";
        HANDLE file = CreateFileA(manifest().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        DWORD written = 0;
        copied_ = file != INVALID_HANDLE_VALUE &&
                  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && copied_;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    ~SharedContextFolder() {
        DeleteFileA(manifest().c_str());
        DeleteFileA(private_dll().c_str());
        RemoveDirectoryA(assembly_.c_str());
    }
    bool ready() const { return copied_; }
    std::string program(const char* name) const { return app_.file(name); }
    std::string private_dll() const { return assembly_ + "\\dep_private_dll.dll"; }

private:
    std::string manifest() const { return assembly_ + "\\wzinfo.fixture.private.manifest"; }
    TempFolder app_;
    std::string assembly_;
    bool copied_ = true;
};

TEST(ModuleContextsWindows, OnlyImportersWhoseManifestsDifferInTheirIdentityShareAnswers) {
    for (bool file_first : {false, true}) {
        SharedContextFolder folder;
        ASSERT_TRUE(folder.ready());
        std::vector<const char*> order{"dep_shared_a.exe", "dep_shared_b.exe", "dep_shared_file.exe"};
        if (file_first) order = {"dep_shared_file.exe", "dep_shared_a.exe", "dep_shared_b.exe"};
        ModulePort port = platform_module_port();
        ModuleCache cache;
        for (const char* program : order) {
            SCOPED_TRACE(std::string(program) + (file_first ? ", <file> first" : ", <file> last"));
            DependencyClosure closure = resolve_dependency_closure(folder.program(program), port, &cache);
            const ResolvedModule* found = closure_module(closure, "dep_private_dll.dll");
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->found_by, FoundBy::side_by_side) << found_by_name(found->found_by);
            EXPECT_EQ(lower_ascii(found->path), lower_ascii(folder.private_dll()));
            // Its own <file> element redirects dep_fwd.dll for that program
            // alone; the others find it in their folder.
            bool own_file = std::string(program) == "dep_shared_file.exe";
            const ResolvedModule* fwd = closure_module(closure, "dep_fwd.dll");
            ASSERT_NE(fwd, nullptr);
            EXPECT_EQ(fwd->found_by, own_file ? FoundBy::side_by_side : FoundBy::application_folder)
                << found_by_name(fwd->found_by);
            EXPECT_EQ(lower_ascii(fwd->path), lower_ascii(folder.program("dep_fwd.dll")));
            EXPECT_TRUE(closure.can_start);
        }
    }
}

}  // namespace
