// The import and export tables of the dependency fixtures of both builds,
// and import tables no linker writes: each damage ends in a named problem,
// never a read outside the bytes (the host tests run under ASan).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixture_modules.h"
#include "modules/export_table.h"
#include "modules/import_table.h"
#include "modules/module_names.h"
#include "pe_builder.h"

namespace {

// Finds a module by its DLL name in lower case, so dll must be given in lower case; returns the
// first match, or null.
const ImportedModule* imported(const ImportTable& table, const std::string& dll) {
    for (const ImportedModule& m : table.modules)
        if (lower_ascii(m.dll) == dll) return &m;
    return nullptr;
}

// An ordinal import prints as # and its number, e.g. ordinal 5 as "#5"; a name import prints its
// name.
std::string symbol_text(const ImportedSymbol& s) { return s.by_ordinal ? "#" + std::to_string(s.ordinal) : s.name; }

// Sorted so the comparison ignores the order of the import list; repeats stay, as the three "F" of
// the damaged table show.
std::vector<std::string> symbol_texts(const ImportedModule& m) {
    std::vector<std::string> out;
    for (const ImportedSymbol& s : m.symbols) out.push_back(symbol_text(s));
    std::sort(out.begin(), out.end());
    return out;
}

class DependencyFixtures : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // Skips rather than fails when the build made no fixture modules.
        if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the fixture modules are not built";
    }
    // Loads the named fixture under deps/ for the build given as the test parameter.
    std::string module(const char* name) const { return fixture_module(GetParam(), std::string("deps/") + name); }
};

TEST_P(DependencyFixtures, ProgramImportsEveryKindOfImport) {
    std::string app = module("dep_app.exe");
    ImportTable table = read_import_table(pe_of(app));
    ASSERT_TRUE(table.image);
    EXPECT_EQ(table.problem, ImportProblem::none);
    // The win32 build expects machine 0x014c, any other build 0x8664.
    EXPECT_EQ(table.machine, std::string(GetParam()) == "win32" ? 0x014c : 0x8664);
    const struct {
        const char* dll;
        bool delay;
        std::vector<std::string> symbols;
    } cases[] = {
        {"dep_lib.dll", false, {"#5", "#7", "CoreInitEx", "Forwarded", "ForwardedMissing", "FuncA"}},
        {"dep_absent.dll", false, {"Absent"}},
        {"dep_onpath.dll", false, {"OnPath"}},
        {"dep_machine.dll", false, {"MachineFunc"}},
        {"dep_cycle_a.dll", false, {"CycleA"}},
        {"api-ms-win-core-synch-l1-2-0.dll", false, {"Sleep"}},
        {"dep_delay.dll", true, {"DelayFunc"}},
        {"dep_delay_absent.dll", true, {"DelayAbsent"}},
    };
    // The count pins the table to these eight modules and no more; names are matched in lower case
    // by imported().
    EXPECT_EQ(table.modules.size(), std::size(cases));
    for (const auto& c : cases) {
        const ImportedModule* m = imported(table, c.dll);
        ASSERT_NE(m, nullptr) << c.dll;
        EXPECT_EQ(m->delay, c.delay) << c.dll;
        EXPECT_EQ(symbol_texts(*m), c.symbols) << c.dll;
    }
}

// An imported name carries a hint, its place in the exporter's sorted names
// when it was linked. It is tried first; where it misleads (another name, a
// later entry of the same name, past the list) the search still gives the
// first entry of that name.
TEST(ExportLookup, HintFirstThenTheSearch) {
    ExportTable table;
    table.image = true;
    // Each names entry points by index into functions; entry 1 has address 0 and the forwarder
    // text, and the two Beta names point to entries 1 and 2.
    table.functions = {{0x1000, ""}, {0, "other.Beta"}, {0x3000, ""}, {0x4000, ""}};
    table.names = {{"Alpha", 0}, {"Beta", 1}, {"Beta", 2}, {"Gamma", 3}};
    const struct {
        const char* name;
        std::uint16_t hint;
        ExportMatch match;
    } cases[] = {
        {"Alpha", 0, ExportMatch::found},   {"Alpha", 3, ExportMatch::found},
        {"Gamma", 3, ExportMatch::found},   {"Gamma", 0, ExportMatch::found},
        {"Gamma", 999, ExportMatch::found}, {"Beta", 1, ExportMatch::forwarded},
        // The second entry of that name is not the one the loader's search finds.
        {"Beta", 2, ExportMatch::forwarded}, {"Beta", 3, ExportMatch::forwarded},
        {"Delta", 3, ExportMatch::missing},  {"Delta", 0, ExportMatch::missing},
        {"gamma", 3, ExportMatch::missing},
    };
    for (const auto& c : cases) {
        // The same second member carries a name import's hint here and an ordinal import's ordinal
        // in the next test.
        ExportLookup lookup = find_export(table, ImportedSymbol{c.name, c.hint, false});
        EXPECT_EQ(lookup.match, c.match) << c.name << " at " << c.hint;
        // The forwarder text is checked only where the match is forwarded.
        if (c.match == ExportMatch::forwarded) EXPECT_EQ(lookup.forwarder, "other.Beta") << c.name << " at " << c.hint;
    }
}

TEST_P(DependencyFixtures, ExportsByNameOrdinalAndForwarder) {
    std::string lib = module("dep_lib.dll");
    ExportTable table = read_export_table(pe_of(lib));
    ASSERT_TRUE(table.image);
    EXPECT_FALSE(table.damaged);
    auto by_name = [](const char* name) { return ImportedSymbol{name, 0, false}; };
    auto by_ordinal = [](std::uint16_t ordinal) { return ImportedSymbol{{}, ordinal, true}; };
    // dep_app imports CoreInitEx and #7 from dep_lib (see the first test), and dep_lib exports
    // neither, so the fixtures hold imports that cannot be resolved.
    const struct {
        ImportedSymbol symbol;
        ExportMatch match;
        const char* forwarder;
    } cases[] = {
        {by_name("FuncA"), ExportMatch::found, ""},
        {by_name("FuncB"), ExportMatch::found, ""},
        {by_name("funca"), ExportMatch::missing, ""},  // the loader compares names exactly
        {by_name("CoreInitEx"), ExportMatch::missing, ""},
        {by_name("FuncFive"), ExportMatch::missing, ""},  // exported by ordinal alone
        {by_ordinal(5), ExportMatch::found, ""},
        {by_ordinal(7), ExportMatch::missing, ""},
        {by_ordinal(0), ExportMatch::missing, ""},
        {by_name("Forwarded"), ExportMatch::forwarded, "dep_fwd.RealFunc"},
        {by_name("ForwardedMissing"), ExportMatch::forwarded, "dep_fwd.NotThere"},
    };
    // find_export reports forwarded with the forwarder text whether or not the target is exported,
    // as ForwardedMissing shows.
    for (const auto& c : cases) {
        ExportLookup lookup = find_export(table, c.symbol);
        EXPECT_EQ(lookup.match, c.match) << symbol_text(c.symbol);
        // Exports that are not forwarded expect an empty forwarder text.
        EXPECT_EQ(lookup.forwarder, c.forwarder) << symbol_text(c.symbol);
    }
}

// Runs every DependencyFixtures test once for each build name.
INSTANTIATE_TEST_SUITE_P(Builds, DependencyFixtures, ::testing::Values("win32", "win64"));

TEST(ForwarderText, SplitsAtTheLastDot) {
    // Per the cases, ".dll" is added only when the part before the last dot has no dot of its own,
    // so other.x stays as it is; an ordinal must follow # as plain digits and fit 16 bits, so
    // 70000 fails.
    const struct {
        const char* text;
        bool valid;
        const char* dll;
        const char* name;
        int ordinal;  // -1: by name
    } cases[] = {
        {"dep_fwd.RealFunc", true, "dep_fwd.dll", "RealFunc", -1},
        {"NTDLL.#12", true, "NTDLL.dll", "", 12},
        {"api-ms-win-core-synch-l1-2-0.Sleep", true, "api-ms-win-core-synch-l1-2-0.dll", "Sleep", -1},
        {"other.x.Func", true, "other.x", "Func", -1},
        {"NoDot", false, "", "", -1},
        {".Func", false, "", "", -1},
        {"dll.", false, "", "", -1},
        {"dll.#", false, "", "", -1},
        {"dll.#70000", false, "", "", -1},
        {"dll.#1x", false, "", "", -1},
    };
    for (const auto& c : cases) {
        auto target = parse_forwarder(c.text);
        // ASSERT stops this test at the first case whose validity differs.
        ASSERT_EQ(target.has_value(), c.valid) << c.text;
        if (!target) continue;
        EXPECT_EQ(target->dll, c.dll) << c.text;
        EXPECT_EQ(target->symbol.name, c.name) << c.text;
        EXPECT_EQ(target->symbol.by_ordinal, c.ordinal >= 0) << c.text;
        if (c.ordinal >= 0) EXPECT_EQ(target->symbol.ordinal, c.ordinal) << c.text;
    }
}

// One descriptor at the section's start, naming "x.dll" at +0x40 and
// taking its functions from the list at +0x100, each named "F" (+0x50).
std::string one_descriptor_section(std::size_t thunks, std::size_t size) {
    // Zero-filled, so the 20 bytes after the first descriptor read as the all-zero descriptor that
    // ends the directory. Offsets 0 and 16, the two thunk-list RVAs of a standard import
    // descriptor, both point at +0x100; 12 holds the name's RVA.
    std::string section(size, '\0');
    put_u32(section, 0, BUILT_SECTION_RVA + 0x100);
    put_u32(section, 12, BUILT_SECTION_RVA + 0x40);
    put_u32(section, 16, BUILT_SECTION_RVA + 0x100);
    section.replace(0x40, 6, std::string("x.dll\0", 6));
    // The thunks point at +0x50: a two-byte hint, left zero, then the name at +0x52.
    section.replace(0x52, 2, std::string("F\0", 2));
    // Thunks are 4-byte RVAs, written only while they fit; e.g. 3 thunks in 0x200 bytes take
    // 0x100..0x10B and the zero at 0x10C ends the list.
    for (std::size_t i = 0; i < thunks && 0x100 + 4 * i + 4 <= size; ++i)
        put_u32(section, 0x100 + 4 * i, BUILT_SECTION_RVA + 0x50);
    return section;
}

TEST(DamagedImportTable, EndsWithANamedProblem) {
    std::string good = one_descriptor_section(3, 0x200);
    // 100,000 thunks with room for one zero entry after them: the list ends, but its length alone
    // is a problem.
    std::string many = one_descriptor_section(100000, 0x100 + 4 * 100001);
    // 0x40 thunks fill 0x100 to exactly 0x200, leaving no zero entry before the section's end.
    std::string list_without_end = one_descriptor_section(0x40, 0x200);
    std::string name_without_end = good;
    // Fills 0x40 to the end with 'x', the hint/name and the thunk list included; the expected
    // problem is the unterminated DLL name, and no module is kept.
    name_without_end.replace(0x40, 0x1C0, std::string(0x1C0, 'x'));
    std::string name_outside = good;
    put_u32(name_outside, 12, 0x7FFF0000);
    std::string list_outside = good;
    put_u32(list_outside, 0, 0x7FFF0000);
    std::string hint_outside = good;
    // The first thunk points far outside the image, so the module stays listed but its function
    // name can't be read.
    put_u32(hint_outside, 0x100, 0x7FFF0000);
    // Descriptors to the section's end, each complete, none the last.
    std::string no_end(0x1000, '\0');
    no_end.replace(0, 6, std::string("x.dll\0", 6));
    // All descriptors share the name at offset 0 and an empty list at +0x10, inside the zeros
    // before the directory at +0x20.
    for (std::size_t at = 0x20; at + 20 <= no_end.size(); at += 20) {
        put_u32(no_end, at, BUILT_SECTION_RVA + 0x10);
        put_u32(no_end, at + 12, BUILT_SECTION_RVA);
        put_u32(no_end, at + 16, BUILT_SECTION_RVA + 0x10);
    }
    // The last case expects (0x1000 - 0x20) / 20 = 4064 / 20 = 203 modules, every whole descriptor
    // that fits.
    const struct {
        const char* label;
        std::string image;
        ImportProblem problem;
        std::size_t modules;
    } cases[] = {
        {"whole", built_pe32(good, BUILT_SECTION_RVA, 40), ImportProblem::none, 1},
        {"100,000 imports", built_pe32(many, BUILT_SECTION_RVA, 40), ImportProblem::too_many_imports, 1},
        {"function list without end", built_pe32(list_without_end, BUILT_SECTION_RVA, 40),
         ImportProblem::thunks_outside_file, 1},
        {"DLL name without end", built_pe32(name_without_end, BUILT_SECTION_RVA, 40), ImportProblem::name_outside_file, 0},
        {"DLL name outside", built_pe32(name_outside, BUILT_SECTION_RVA, 40), ImportProblem::name_outside_file, 0},
        {"function list outside", built_pe32(list_outside, BUILT_SECTION_RVA, 40), ImportProblem::thunks_outside_file, 1},
        {"function name outside", built_pe32(hint_outside, BUILT_SECTION_RVA, 40), ImportProblem::name_outside_file, 1},
        {"directory outside", built_pe32(good, 0x7FFF0000, 40), ImportProblem::directory_outside_file, 0},
        {"no last descriptor", built_pe32(no_end, BUILT_SECTION_RVA + 0x20, 40), ImportProblem::no_terminator,
         (0x1000 - 0x20) / 20},
    };
    for (const auto& c : cases) {
        ImportTable table = read_import_table(pe_of(c.image));
        EXPECT_TRUE(table.image) << c.label;
        // import_problem_name is printed so a failing case shows the problem found.
        EXPECT_EQ(table.problem, c.problem) << c.label << ": " << import_problem_name(table.problem);
        EXPECT_EQ(table.modules.size(), c.modules) << c.label;
    }
    // The whole image is read again to check what the count alone doesn't: the DLL name and the
    // three thunks.
    ImportTable whole = read_import_table(pe_of(cases[0].image));
    ASSERT_EQ(whole.modules.size(), 1u);
    EXPECT_EQ(whole.modules[0].dll, "x.dll");
    EXPECT_EQ(symbol_texts(whole.modules[0]), (std::vector<std::string>{"F", "F", "F"}));
}

TEST(DamagedImportTable, EveryCutOfAFixtureEndsCleanly) {
    if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the fixture modules are not built";
    std::string app = fixture_module("win64", "deps/dep_app.exe");
    ASSERT_FALSE(app.empty());
    // Cuts the win64 dep_app at every third length from 0, so both readers meet headers and tables
    // that end early.
    for (std::size_t size = 0; size < app.size(); size += 3) {
        ImportTable imports = read_import_table(PeFile{reinterpret_cast<const std::uint8_t*>(app.data()), size});
        // The exports are read only so their reader meets the same cuts; the result is not
        // checked.
        ExportTable exports = read_export_table(PeFile{reinterpret_cast<const std::uint8_t*>(app.data()), size});
        // A cut image that still parses can't list more than the eight modules of the whole one.
        if (imports.image) EXPECT_LE(imports.modules.size(), 8u) << size;
        (void)exports;
    }
}

}  // namespace
