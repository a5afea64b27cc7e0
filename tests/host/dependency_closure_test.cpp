// The import closure of the dependency fixtures of both builds, resolved
// over folder trees of the tests' own: where each DLL is found, what is
// missing and why, whether the program can start, and each file mapped
// once however often it is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "fixture_modules.h"
#include "module_tree.h"
#include "modules/dependency_closure.h"
#include "pe_builder.h"

namespace {

const char* other_build(const std::string& build) { return build == "win32" ? "win64" : "win32"; }

std::uint16_t machine_of(const std::string& build) { return build == "win32" ? 0x014c : 0x8664; }

// The import directory of a fixture pointed far outside the file.
std::string with_imports_outside(std::string bytes) {
    std::uint32_t pe = static_cast<unsigned char>(bytes[0x3C]) | (static_cast<unsigned char>(bytes[0x3D]) << 8);
    bool plus = static_cast<unsigned char>(bytes[pe + 24]) == 0x0b && bytes[pe + 25] == 0x02;
    put_u32(bytes, pe + 24 + (plus ? 112 : 96) + 8, 0x7FFF0000);
    return bytes;
}

class DependencyClosureTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the fixture modules are not built";
        tree.folders.path = {"C:\\empty", "C:\\tools"};
        std::string synch = "api-ms-win-core-synch-l1-2-0";
        tree.api_sets.version = 6;
        tree.api_sets.entries.push_back(ApiSetEntry{synch, {{"", "kernelbase.dll"}}});
        tree.api_sets.by_prefix["api-ms-win-core-synch-l1-2"] = 0;
    }
    std::string module(const std::string& name, const char* build = nullptr) const {
        return fixture_module(build ? build : GetParam(), "deps/" + name);
    }
    // The program's folder with everything but the DLLs found elsewhere.
    void put_program_tree() {
        for (const char* name : {"dep_app.exe", "dep_starts.exe", "dep_lib.dll", "dep_fwd.dll", "dep_cycle_a.dll",
                                 "dep_cycle_b.dll", "dep_delay.dll"})
            tree.put(std::string("C:\\app\\") + name, module(name));
        tree.put("C:\\app\\dep_machine.dll", module("dep_machine.dll", other_build(GetParam())));
        tree.put("C:\\tools\\dep_machine.dll", module("dep_machine.dll"));
        tree.put("C:\\tools\\dep_onpath.dll", module("dep_onpath.dll"));
        tree.put("C:\\Windows\\System32\\kernelbase.dll", module("dep_synch_host.dll"));
    }
    DependencyClosure resolve(const std::string& entry, bool skip_other_machine = true) {
        return resolve_dependency_closure(entry, tree.port(skip_other_machine), &cache);
    }
    ModuleTree tree;
    ModuleCache cache;
};

const ResolvedModule* module_named(const DependencyClosure& closure, const std::string& name) {
    for (const ResolvedModule& m : closure.modules)
        if (lower_ascii(m.name) == name) return &m;
    return nullptr;
}

TEST_P(DependencyClosureTest, FindsEachModuleOnceWhereTheLoaderWould) {
    put_program_tree();
    DependencyClosure closure = resolve("C:\\app\\dep_app.exe");
    EXPECT_EQ(closure.machine, machine_of(GetParam()));
    const struct {
        const char* name;
        FoundBy found_by;
        const char* path;
        bool delay;
    } cases[] = {
        {"dep_app.exe", FoundBy::entry, "C:\\app\\dep_app.exe", false},
        {"dep_lib.dll", FoundBy::application_folder, "C:\\app\\dep_lib.dll", false},
        {"dep_fwd.dll", FoundBy::application_folder, "C:\\app\\dep_fwd.dll", false},
        {"dep_onpath.dll", FoundBy::path_folder, "C:\\tools\\dep_onpath.dll", false},
        {"dep_machine.dll", FoundBy::path_folder, "C:\\tools\\dep_machine.dll", false},
        {"dep_cycle_a.dll", FoundBy::application_folder, "C:\\app\\dep_cycle_a.dll", false},
        {"dep_cycle_b.dll", FoundBy::application_folder, "C:\\app\\dep_cycle_b.dll", false},
        {"kernelbase.dll", FoundBy::system_folder, "C:\\Windows\\System32\\kernelbase.dll", false},
        {"dep_delay.dll", FoundBy::application_folder, "C:\\app\\dep_delay.dll", true},
    };
    ASSERT_EQ(closure.modules.size(), std::size(cases));
    for (const auto& c : cases) {
        const ResolvedModule* m = module_named(closure, c.name);
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_EQ(m->found_by, c.found_by) << c.name << ": " << found_by_name(m->found_by);
        EXPECT_EQ(m->path, c.path) << c.name;
        EXPECT_EQ(m->delay, c.delay) << c.name;
        EXPECT_EQ(m->machine, machine_of(GetParam())) << c.name;
    }
    EXPECT_EQ(module_named(closure, "kernelbase.dll")->api_set, "api-ms-win-core-synch-l1-2-0.dll");
    EXPECT_EQ(module_named(closure, "dep_fwd.dll")->first_importer, "C:\\app\\dep_lib.dll");
    // The other machine's file in the program's folder was passed over.
    const ResolvedModule* machine = module_named(closure, "dep_machine.dll");
    ASSERT_EQ(machine->passed_over.size(), 1u);
    EXPECT_EQ(machine->passed_over[0].path, "C:\\app\\dep_machine.dll");
    EXPECT_EQ(machine->passed_over[0].machine, machine_of(other_build(GetParam())));
}

TEST_P(DependencyClosureTest, NamesWhatIsMissing) {
    put_program_tree();
    DependencyClosure closure = resolve("C:\\app\\dep_app.exe");
    const struct {
        MissingKind kind;
        const char* dll;
        const char* function;
        int ordinal;
        const char* forwarded_from;
        bool delay;
    } cases[] = {
        {MissingKind::function, "dep_lib.dll", "CoreInitEx", 0, "", false},
        {MissingKind::ordinal, "dep_lib.dll", "", 7, "", false},
        {MissingKind::function, "dep_fwd.dll", "NotThere", 0, "dep_lib.dll!ForwardedMissing", false},
        {MissingKind::dll, "dep_absent.dll", "", 0, "", false},
        {MissingKind::dll, "dep_delay_absent.dll", "", 0, "", true},
    };
    ASSERT_EQ(closure.missing.size(), std::size(cases));
    for (const auto& c : cases) {
        auto it = std::find_if(closure.missing.begin(), closure.missing.end(), [&](const MissingImport& m) {
            return m.kind == c.kind && m.dll == c.dll && m.function == c.function &&
                   (c.kind != MissingKind::ordinal || m.ordinal == c.ordinal);
        });
        ASSERT_NE(it, closure.missing.end()) << missing_kind_name(c.kind) << " " << c.dll << " " << c.function;
        EXPECT_EQ(it->forwarded_from, c.forwarded_from) << c.dll << " " << c.function;
        EXPECT_EQ(it->delay, c.delay) << c.dll;
        EXPECT_EQ(it->importer, "C:\\app\\dep_app.exe") << c.dll;
    }
    auto absent = std::find_if(closure.missing.begin(), closure.missing.end(),
                               [](const MissingImport& m) { return m.dll == "dep_absent.dll"; });
    EXPECT_EQ(absent->searched, (std::vector<std::string>{"C:\\app", "C:\\Windows\\System32", "C:\\Windows",
                                                          "C:\\work", "C:\\empty", "C:\\tools"}));
    EXPECT_FALSE(closure.can_start);
    ASSERT_LT(closure.reason_index, closure.missing.size());
    EXPECT_FALSE(closure.missing[closure.reason_index].delay);
    EXPECT_EQ(closure.reason == StartBlock::missing_dll || closure.reason == StartBlock::missing_function, true);
}

TEST_P(DependencyClosureTest, TellsWhetherTheProgramCanStart) {
    const std::string starts = "C:\\app\\dep_starts.exe";
    const std::string other = other_build(GetParam());
    const struct {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;  // path, "build/name" or text
        bool skip_other_machine;
        bool can_start;
        StartBlock reason;
        std::size_t modules;
    } cases[] = {
        {"all there", {{"C:\\app\\dep_cycle_a.dll", "dep_cycle_a.dll"}, {"C:\\app\\dep_cycle_b.dll", "dep_cycle_b.dll"}},
         true, true, StartBlock::none, 3},
        {"a DLL of the cycle missing", {{"C:\\app\\dep_cycle_a.dll", "dep_cycle_a.dll"}}, true, false,
         StartBlock::missing_dll, 2},
        {"the other machine first, as Wine searches",
         {{"C:\\app\\dep_cycle_a.dll", "dep_cycle_a.dll"}, {"C:\\app\\dep_cycle_b.dll", other + "/dep_cycle_b.dll"},
          {"C:\\tools\\dep_cycle_b.dll", "dep_cycle_b.dll"}},
         true, true, StartBlock::none, 3},
        {"the other machine first, as Windows searches",
         {{"C:\\app\\dep_cycle_a.dll", "dep_cycle_a.dll"}, {"C:\\app\\dep_cycle_b.dll", other + "/dep_cycle_b.dll"},
          {"C:\\tools\\dep_cycle_b.dll", "dep_cycle_b.dll"}},
         false, false, StartBlock::other_machine, 2},
        {"a DLL that is no module", {{"C:\\app\\dep_cycle_a.dll", "dep_cycle_a.dll"}, {"C:\\app\\dep_cycle_b.dll", "text"}},
         true, false, StartBlock::missing_dll, 2},
        {"a damaged import table",
         {{"C:\\app\\dep_cycle_a.dll", "damaged/dep_cycle_a.dll"}, {"C:\\app\\dep_cycle_b.dll", "dep_cycle_b.dll"}},
         true, false, StartBlock::damaged_imports, 2},
    };
    for (const auto& c : cases) {
        tree = ModuleTree{};
        tree.folders.path = {"C:\\tools"};
        cache = ModuleCache{};
        tree.put(starts, module("dep_starts.exe"));
        for (const auto& [path, source] : c.files) {
            std::size_t slash = source.find('/');
            if (source == "text")
                tree.put(path, "not a module");
            else if (source.rfind("damaged/", 0) == 0)
                tree.put(path, with_imports_outside(module(source.substr(slash + 1))));
            else if (slash != std::string::npos)
                tree.put(path, module(source.substr(slash + 1), source.substr(0, slash).c_str()));
            else
                tree.put(path, module(source));
        }
        DependencyClosure closure = resolve(starts, c.skip_other_machine);
        EXPECT_EQ(closure.can_start, c.can_start) << c.label;
        EXPECT_EQ(closure.reason, c.reason) << c.label;
        EXPECT_EQ(closure.modules.size(), c.modules) << c.label;
    }
}

TEST_P(DependencyClosureTest, ApiSetWithoutHostOrUnknownToTheSchema) {
    put_program_tree();
    const std::string synch = "api-ms-win-core-synch-l1-2-0.dll";
    const struct {
        const char* label;
        std::vector<ApiSetHost> hosts;  // of the schema's one set
        bool in_schema;
        MissingKind kind;
        std::size_t searched;
    } cases[] = {
        {"no host", {{"", ""}}, true, MissingKind::api_set_without_host, 0},
        {"no hosts at all", {}, true, MissingKind::api_set_without_host, 0},
        // A name the schema does not know is searched for as a file.
        {"not in the schema", {}, false, MissingKind::dll, 6},
    };
    for (const auto& c : cases) {
        tree.api_sets.entries[0].hosts = c.hosts;
        if (!c.in_schema) tree.api_sets = ApiSetMap{};
        cache = ModuleCache{};
        DependencyClosure closure = resolve("C:\\app\\dep_app.exe");
        auto it = std::find_if(closure.missing.begin(), closure.missing.end(),
                               [&](const MissingImport& m) { return m.dll == synch; });
        ASSERT_NE(it, closure.missing.end()) << c.label;
        EXPECT_EQ(it->kind, c.kind) << c.label << ": " << missing_kind_name(it->kind);
        EXPECT_EQ(it->searched.size(), c.searched) << c.label;
        EXPECT_EQ(module_named(closure, "kernelbase.dll"), nullptr) << c.label;
    }
}

TEST_P(DependencyClosureTest, EntryThatIsNoProgram) {
    tree.put("C:\\app\\notes.txt", "MZ but nothing else");
    EXPECT_EQ(resolve("C:\\app\\notes.txt").reason, StartBlock::entry_not_module);
    EXPECT_EQ(resolve("C:\\app\\gone.exe").reason, StartBlock::entry_not_found);
    EXPECT_FALSE(resolve("C:\\app\\gone.exe").can_start);
}

TEST_P(DependencyClosureTest, MapsEachFileOnceForTheWholeRun) {
    put_program_tree();
    tree.known = {"kernelbase.dll"};
    DependencyClosure app = resolve("C:\\app\\dep_app.exe");
    DependencyClosure starts = resolve("C:\\app\\dep_starts.exe");
    DependencyClosure again = resolve("C:\\app\\dep_app.exe");
    EXPECT_EQ(module_named(app, "kernelbase.dll")->found_by, FoundBy::known_dll);
    EXPECT_EQ(starts.modules.size(), 3u);
    EXPECT_EQ(again.modules.size(), app.modules.size());
    EXPECT_FALSE(tree.mappings.empty());
    for (const auto& [path, count] : tree.mappings) EXPECT_EQ(count, 1) << path;
    EXPECT_EQ(cache.mappings, tree.mappings.size());
}

INSTANTIATE_TEST_SUITE_P(Builds, DependencyClosureTest, ::testing::Values("win32", "win64"));

}  // namespace
