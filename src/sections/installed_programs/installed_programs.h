#pragma once

#include <optional>
#include <string>
#include <vector>

#include "../../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// installed=1: the programs the platform's uninstall keys list, as the
// control panel's list of programs shows them.

// Which of the three uninstall keys an entry came from: the machine's in
// its 64-bit and in its 32-bit view, or the current user's.
enum class ProgramSource { machine_64 = 0, machine_32 = 1, user = 2 };

// One uninstall key's values as read.
struct UninstallEntry {
    std::optional<WideText> name, version, publisher, install_date, folder;
    bool system_component = false;  // SystemComponent = 1
};

struct InstalledProgram {
    WideText name;
    std::optional<WideText> version, publisher, install_date, folder;
    ProgramSource source = ProgramSource::machine_64;
};

// The entry as listed, or nothing for one the platform's own list leaves
// out: one without a name (or with an empty one) and a system component.
std::optional<InstalledProgram> listed_program(UninstallEntry entry, ProgramSource source);

// By name in the platform's upper case (one code unit for one), then by
// source; entries of one name and source keep their order.
void sort_installed_programs(std::vector<InstalledProgram>* programs, const WideChar* upper_case);

// "machine, 64-bit view", "machine, 32-bit view", "current user".
const char* program_source_text(ProgramSource source);
// "machine64", "machine32", "user": the JSON's names.
const char* program_source_name(ProgramSource source);

// The section: its heading, each program's name line and its fields, the
// empty line after it. "    none" when nothing is listed.
std::string installed_programs_text(const std::vector<InstalledProgram>& programs);
