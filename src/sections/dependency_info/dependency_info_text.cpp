/*
 * Formats one gathered entry as the section's text. The entry's file line comes first. For each
 * module after the first there follow its file line, how it was found and what was passed over.
 * The missing and damaged lines come next, then the "can start" line. Each added line goes through
 * dependency_line, which turns the closure's UTF-8 into the system's code page.
 */
#include "dependency_info_text.h"

#include "../../modules/pe_layout.h"
#include "../../text/text_codec.h"
#include "dependency_info_words.h"

namespace {

// The closure's texts are UTF-8; the report is in the system's code page.
std::string dependency_line(const char* label, const std::string& utf8) {
    // The UTF-8 text goes through the wide form because wide_to_ansi takes wide text.
    std::basic_string<WideChar> wide = utf8_to_wide(utf8.data(), utf8.size());
    return label + wide_to_ansi(wide.data(), wide.size()) + "\n";
}

}  // namespace

std::string dependency_entry_text(const DependencyEntryReport& report) {
    std::string text = file_line_text(report.line);
    const DependencyClosure& closure = report.closure;
    // The machine line appears only when the closure resolved modules, which is not the case for
    // an entry that was refused before resolution.
    if (!closure.modules.empty()) text += dependency_line(DEPENDENCY_MACHINE_LABEL, machine_name(closure.machine));
    for (std::size_t i = 1; i < closure.modules.size(); ++i) {
        const ResolvedModule& module = closure.modules[i];
        // When module_lines holds fewer lines than there are modules, the extra modules are
        // printed without a file line but with their "found" line.
        if (i - 1 < report.module_lines.size()) text += file_line_text(report.module_lines[i - 1]);
        text += dependency_line(DEPENDENCY_FOUND_LABEL,
                                dependency_found_text(found_by_name(module.found_by), module.api_set, module.delay));
        for (const PassedOver& file : module.passed_over)
            text += dependency_line(DEPENDENCY_PASSED_LABEL, passed_over_text(file));
    }
    for (const MissingImport& missing : closure.missing) {
        // A damaged import table gets its own label and phrase instead of a "missing" line.
        if (missing.kind == MissingKind::damaged_imports)
            text += dependency_line(DEPENDENCY_DAMAGED_LABEL, dependency_damage_text(missing));
        else
            text += dependency_line(DEPENDENCY_MISSING_LABEL, dependency_missing_text(missing));
    }
    text += dependency_line(DEPENDENCY_START_LABEL, dependency_start_text(closure));
    return text + "\n";
}
