/*
 * Gathers and prints the [dependencies] section on Windows. Each configured entry is expanded and
 * given its file line. Its import closure is then resolved through the platform's module port, and
 * each module of the closure gets a file line of its own. The entry is redacted when a redactor is
 * set, then printed as text and added as one item of the JSON "dependencies" list. The list is
 * opened before the loop and closed after it, so every item falls within it. One ModuleCache
 * serves all entries.
 */
#include "dependency_info_step_windows.h"

#include "../../driver/report_run.h"
#include "../../files/file_trust_windows.h"

#include <optional>

#include "../../config/text_string.h"
#include "../../files/file_info.h"
#include "../../files/file_queries_windows.h"
#include "../../files/path_normalize.h"
#include "../../files/wow64_paths_windows.h"
#include "../../modules/module_port_windows.h"
#include "../../modules/pe_layout.h"
#include "../../report/report_output.h"
#include "../../text/text_codec.h"
#include "../../text/utf8.h"
#include "../file_line/native_file_line_windows.h"
#include "dependency_info_json.h"
#include "dependency_info_redact.h"
#include "dependency_info_text.h"

namespace {

FileLine gather_dependency_line(const WideText& path, const FileTrustChecks* checks) {
    ScopedString<WideChar> name;
    // The path is copied into a ScopedString because gather_file_line takes the platform's string
    // form.
    wide_string_assign(name.get(), path.c_str());
    return gather_file_line(name.get(), checks);
}

FileLine module_line(const ResolvedModule& module, const FileTrustChecks* checks) {
    WideText path = utf8_to_wide(module.path.data(), module.path.size());
    // A 64-bit module seen from a process running under WOW64 goes through
    // native_system_file_line, so its line describes the native file and not one the WOW64
    // file-system redirection would give.
    if (module.machine == MACHINE_AMD64 && running_under_wow64()) return native_system_file_line(path, checks);
    return gather_dependency_line(path, checks);
}

DependencyEntryReport gather_dependency_entry(const WideText& written, const FileTrustChecks* checks,
                                              const ModulePort& port, ModuleCache* cache) {
    DependencyEntryReport report;
    report.entry = written;
    // When normalization fails, the path as written is used.
    std::optional<WideText> expanded = normalize_path(written);
    report.line = gather_dependency_line(expanded ? *expanded : written, checks);
    // The line names the file it describes, as a [files] line does.
    report.line.path = path_as_read(report.line.path);
    // A file found but not readable gets no closure, only the reason. Its closure then has no
    // modules, so the text prints no machine line for it.
    if (report.line.found && !report.line.readable) {
        report.closure.reason = StartBlock::entry_not_readable;
        return report;
    }
    report.closure = resolve_dependency_closure(wide_to_utf8(report.line.path), port, cache);
    // Index 0 is skipped, as the text printer skips it. The entry's own line is report.line, so
    // module_lines[i-1] belongs to modules[i].
    for (std::size_t i = 1; i < report.closure.modules.size(); ++i)
        report.module_lines.push_back(module_line(report.closure.modules[i], checks));
    return report;
}

}  // namespace

void report_dependency_info(ReportRun& run) {
    const std::vector<WideText>& entries = run.config->exact.dependencies;
    // Without entries nothing is printed: no heading, and no empty JSON list.
    if (entries.empty()) return;
    const FileTrustChecks* checks = run.file_trust_checks;
    auto json = [&run](const auto& write) { to_json_report(run, write); };
    json([](JsonStream* stream) { json_stream_list_begin(stream, "dependencies"); });
    report_print("%s\n\n", DEPENDENCY_INFO_HEADING);
    ModulePort port = platform_module_port();
    // Shared by every entry: a module that many of them import is read once.
    ModuleCache cache;
    for (const WideText& written : entries) {
        DependencyEntryReport report = gather_dependency_entry(written, checks, port, &cache);
        // Redaction comes before both the text and the JSON printer read the report.
        if (run.redactor) redact_dependency_entry(*run.redactor, &report);
        report_print("%s", dependency_entry_text(report).c_str());
        json([&](JsonStream* stream) { json_stream_item(stream, dependency_entry_json(report)); });
    }
    json([](JsonStream* stream) { json_stream_list_end(stream); });
}
