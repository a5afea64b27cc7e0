/*
 * Turns uninstall-key entries into listed programs, sorts them and writes them as the report's
 * text section. listed_program filters and tidies one entry, and sort_installed_programs orders
 * the list by upper-cased name and then by source. installed_programs_text prints each program
 * with only the fields it has, followed by its source.
 */
#include "installed_programs.h"

#include <algorithm>

#include "../../report/report_format.h"

namespace {

bool has_text(const std::optional<WideText>& text) { return text && !text->empty(); }

// An empty value says no more than a missing one.
std::optional<WideText> shown_value(std::optional<WideText> text) {
    return has_text(text) ? std::move(text) : std::nullopt;
}

// An absent field prints no line; the caller pads the labels so that the colons line up.
void add_program_field(std::string* text, const char* label, const std::optional<WideText>& value) {
    if (value) *text += std::string("    ") + label + " : " + report_value_text(*value) + "\n";
}

}  // namespace

std::optional<InstalledProgram> listed_program(UninstallEntry entry, ProgramSource source) {
    // A missing name, an empty one and a system component all drop the entry, and the name checked
    // here can then be moved out.
    if (!has_text(entry.name) || entry.system_component) return std::nullopt;
    InstalledProgram program;
    program.name = std::move(*entry.name);
    program.version = shown_value(std::move(entry.version));
    program.publisher = shown_value(std::move(entry.publisher));
    program.install_date = shown_value(std::move(entry.install_date));
    program.folder = shown_value(std::move(entry.folder));
    program.source = source;
    return program;
}

void sort_installed_programs(std::vector<InstalledProgram>* programs, const WideChar* upper_case) {
    // Indexes upper_case by each unit's 16-bit value, so the table must cover all 65536 values.
    auto upper = [upper_case](const WideText& text) {
        WideText out = text;
        for (WideChar& c : out) c = upper_case[static_cast<std::uint16_t>(c)];
        return out;
    };
    // Each name is upper-cased once and paired with its program, instead of being worked out again
    // in every comparison.
    std::vector<std::pair<WideText, InstalledProgram>> keyed;
    keyed.reserve(programs->size());
    for (InstalledProgram& p : *programs) keyed.emplace_back(upper(p.name), std::move(p));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        // Sources compare by their enum values: machine_64, then machine_32, then user.
        return a.second.source < b.second.source;
    });
    programs->clear();
    for (auto& k : keyed) programs->push_back(std::move(k.second));
}

const char* program_source_text(ProgramSource source) {
    switch (source) {
        case ProgramSource::machine_64: return "machine, 64-bit view";
        case ProgramSource::machine_32: return "machine, 32-bit view";
        case ProgramSource::user: return "current user";
    }
    // Reached only by a value outside the enum.
    return "";
}

const char* program_source_name(ProgramSource source) {
    switch (source) {
        case ProgramSource::machine_64: return "machine64";
        case ProgramSource::machine_32: return "machine32";
        case ProgramSource::user: return "user";
    }
    return "";
}

std::string installed_programs_text(const std::vector<InstalledProgram>& programs) {
    std::string text = "Installed programs\n\n";
    // An empty list still gets its heading and the "none" line.
    if (programs.empty()) text += "    none\n";
    for (const InstalledProgram& p : programs) {
        text += report_value_text(p.name) + "\n";
        add_program_field(&text, "version  ", p.version);
        add_program_field(&text, "publisher", p.publisher);
        add_program_field(&text, "installed", p.install_date);
        add_program_field(&text, "folder   ", p.folder);
        text += std::string("    from      : ") + program_source_text(p.source) + "\n";
    }
    // A closing empty line ends the section.
    return text + "\n";
}
