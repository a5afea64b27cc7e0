/*
 * Checks the installed-programs section part by part: which uninstall entries become programs, the
 * order they are sorted in, their text and JSON forms, the redaction of names and profile paths,
 * and the [general] switch that turns the section on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/run_config.h"
#include "privacy/redactor.h"
#include "sections/installed_programs/installed_programs.h"
#include "sections/installed_programs/installed_programs_json.h"
#include "sections/installed_programs/installed_programs_redact.h"
#include "text/upper_case.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace {

// Converts a UTF-8 literal to wide text, its length found up to the first zero.
WideText ip_wide(const char* utf8) { return utf8_to_wide(utf8, std::char_traits<char>::length(utf8)); }

// A program with a name and a source; the version stays unset when none is given.
InstalledProgram ip_program(const char* name, ProgramSource source, const char* version = nullptr) {
    InstalledProgram p;
    p.name = ip_wide(name);
    p.source = source;
    if (version) p.version = ip_wide(version);
    return p;
}

TEST(InstalledPrograms, ListedAsThePlatformsOwnListShowsThem) {
    const struct {
        const char* label;
        UninstallEntry entry;
        bool listed;
    } cases[] = {
        {"named", {ip_wide("Tool"), ip_wide("1.0"), {}, {}, {}, false}, true},
        {"no name", {{}, ip_wide("1.0"), ip_wide("Acme"), {}, {}, false}, false},
        {"empty name", {ip_wide(""), ip_wide("1.0"), {}, {}, {}, false}, false},
        {"system component", {ip_wide("Runtime"), ip_wide("2.0"), {}, {}, {}, true}, false},
    };
    // An entry's members go by position: name, version, publisher, two more texts, then the
    // system-component flag. Only an entry with a non-empty name and the flag clear is listed.
    for (const auto& c : cases)
        EXPECT_EQ(listed_program(c.entry, ProgramSource::user).has_value(), c.listed) << c.label;
    // An empty value says no more than a missing one.
    std::optional<InstalledProgram> p =
        listed_program({ip_wide("Tool"), ip_wide(""), ip_wide("Acme"), ip_wide(""), ip_wide("C:\\Tool"), false}, ProgramSource::machine_32);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->version);
    EXPECT_FALSE(p->install_date);
    EXPECT_EQ(*p->publisher, ip_wide("Acme"));
    EXPECT_EQ(p->source, ProgramSource::machine_32);
}

TEST(InstalledPrograms, SortedByNameInAnyCaseThenBySource) {
    std::vector<InstalledProgram> programs = {
        ip_program("zeta", ProgramSource::machine_64),  ip_program("Beta", ProgramSource::user),
        ip_program("alpha", ProgramSource::user),       ip_program("BETA", ProgramSource::machine_64),
        ip_program("Альфа", ProgramSource::machine_32), ip_program("АЛЬФА", ProgramSource::machine_64),
    };
    // Per the expected order, names compare without case through the upper-case table, Cyrillic
    // included, and Latin names come before Cyrillic; among equal names machine64 precedes both
    // machine32 and user.
    sort_installed_programs(&programs, system_upper_case().data());
    std::vector<std::string> order;
    for (const InstalledProgram& p : programs)
        order.push_back(wide_to_utf8(p.name) + "/" + program_source_name(p.source));
    EXPECT_EQ(order, (std::vector<std::string>{"alpha/user", "BETA/machine64", "Beta/user", "zeta/machine64",
                                               "АЛЬФА/machine64", "Альфа/machine32"}));
}

TEST(InstalledPrograms, TextShowsOnlyTheKnownFieldsAndMasksControlCharacters) {
    InstalledProgram full = ip_program("Tool", ProgramSource::machine_64, "1.2.3");
    full.publisher = ip_wide("Acme");
    full.install_date = ip_wide("20240105");
    full.folder = ip_wide("C:\\Program Files\\Tool");
    std::vector<InstalledProgram> programs = {full, ip_program("Bare\r\nforged", ProgramSource::user)};
    EXPECT_EQ(installed_programs_text(programs),
              "Installed programs\n\n"
              "Tool\n"
              "    version   : 1.2.3\n"
              "    publisher : Acme\n"
              "    installed : 20240105\n"
              "    folder    : C:\\Program Files\\Tool\n"
              "    from      : machine, 64-bit view\n"
              "Bare??forged\n"
              "    from      : current user\n"
              "\n");
    // An empty list still prints the heading, with none under it.
    EXPECT_EQ(installed_programs_text({}), "Installed programs\n\n    none\n\n");
}

TEST(InstalledPrograms, JsonKeepsNamesExactAndMissingValuesNull) {
    InstalledProgram p = ip_program("Программа", ProgramSource::machine_32, "3.0");
    // Unset publisher and folder become null, and the source is written as machine32.
    Json json = installed_programs_json({p});
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["name"], "Программа");
    EXPECT_EQ(json[0]["version"], "3.0");
    EXPECT_TRUE(json[0]["publisher"].is_null());
    EXPECT_TRUE(json[0]["folder"].is_null());
    EXPECT_EQ(json[0]["source"], "machine32");
}

TEST(InstalledPrograms, RedactionMasksTheProfileInTheFolderAndNamesInTexts) {
    RedactionNames names;
    names.user_profiles = {ip_wide("C:\\Users\\anna")};
    names.names = {{MaskedKind::user_name, ip_wide("anna"), placeholder_of(MaskedKind::user_name)}};
    // The name match is without case, "anna" masking "Anna", and the profile prefix of the folder
    // becomes %USERPROFILE%; the version is left alone.
    Redactor redactor(names, ascii_case_table());
    InstalledProgram p = ip_program("Tools of Anna", ProgramSource::user, "1.0");
    p.folder = ip_wide("C:\\Users\\anna\\AppData\\Local\\Tool");
    std::vector<InstalledProgram> programs = {p};
    redact_installed_programs(redactor, &programs);
    EXPECT_EQ(wide_to_utf8(*programs[0].folder), "%USERPROFILE%\\AppData\\Local\\Tool");
    EXPECT_EQ(wide_to_utf8(programs[0].name), "Tools of <user>");
    EXPECT_EQ(wide_to_utf8(*programs[0].version), "1.0");
}

TEST(InstalledPrograms, SwitchIsOffUnlessAsked) {
    const struct {
        const char* ini;
        bool on;
    } cases[] = {{"", false}, {"[general]\ninstalled=1\n", true}, {"[general]\nInstalled=0\n", false},
                 {"[files]\ninstalled=1\n", false}};
    for (const auto& c : cases) {
        RunConfig config;
        // Only installed=1 under [general] turns the section on; the same key under [files] is
        // ignored. free_config releases what each read left in the config.
        read_config_text(&config, c.ini);
        EXPECT_EQ(config.installed, c.on) << c.ini;
        free_config(&config);
    }
}

}  // namespace
