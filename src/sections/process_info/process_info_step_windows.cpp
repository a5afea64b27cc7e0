/*
 * Gathers the process section on Windows and writes it to the text and JSON reports.
 * report_process_info does nothing without patterns. Otherwise gather_process_info lists the
 * processes, keeps those the patterns select and records any pattern that matched nothing. It then
 * reads each selected process's modules through fill_process_modules, using the file-line and
 * folder-listing callbacks from process_files. When a redactor is set, the report is redacted
 * before either output.
 */
#include "process_info_step_windows.h"

#include <windows.h>

#include "../../config/text_string.h"
#include "../../driver/report_run.h"
#include "../../files/file_trust.h"
#include "../../json/json_stream.h"
#include "../../files/file_info.h"
#include "../../files/wow64_paths_windows.h"
#include "../../processes/process_selection.h"
#include "../../report/report_output.h"
#include "../windows_info/system_summary.h"
#include "../../text/upper_case.h"
#include "process_info.h"
#include "process_info_json.h"
#include "process_info_redact.h"

namespace {

// Asks the system for the error's message text and trims trailing newlines, carriage returns and
// spaces. When no text comes back, it falls back to "error <n>", for example "error 5".
std::string process_error_text(unsigned long error) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) --n;
    return n > 0 ? std::string(text, n) : "error " + std::to_string(error);
}

// Empty when the call fails (0) or the folder needs more than MAX_PATH characters, since n is then
// the size needed rather than the length written.
WideText windows_folder() {
    wchar_t folder[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryW(folder, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? WideText(folder, n) : WideText();
}

ProcessFiles process_files(const FileTrustChecks* checks) {
    ProcessFiles files;
    files.file_line = [checks](const WideText& path) {
        ScopedString<WideChar> name;
        wide_string_assign(name.get(), path.c_str());
        FileLine line = gather_file_line(name.get(), checks);
        line.path = path_as_read(line.path);
        return line;
    };
    // One listing of a program's folder answers for all its modules.
    files.folder_files = [](const WideText& folder) {
        std::vector<WideText> names;
        WIN32_FIND_DATAW found;
        HANDLE listing = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                          nullptr, FIND_FIRST_EX_LARGE_FETCH);
        // A folder that cannot be listed gives no names.
        if (listing == INVALID_HANDLE_VALUE) return names;
        do {
            // Only files are kept; subfolders are skipped.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
        } while (FindNextFileW(listing, &found));
        FindClose(listing);
        return names;
    };
    return files;
}

ProcessInfoReport gather_process_info(const std::vector<WideText>& patterns, bool system_is_64_bit,
                                      const FileTrustChecks* checks) {
    ProcessInfoReport report;
    // Only a 32-bit build on a 64-bit system is limited to reading 32-bit processes' modules.
    report.reads_32_bit_only = system_is_64_bit && !X64_PROGRAM;
    ProcessPort port = real_process_port();
    std::vector<ListedProcess> listed;
    unsigned long error = 0;
    // If listing fails, the report keeps only the error text; no pattern is checked, so none is
    // marked unmatched.
    if (!port.list_processes(&listed, &error)) {
        report.listed = false;
        report.list_error = process_error_text(error);
        return report;
    }
    const WideChar* upper_case = system_upper_case().data();
    ProcessSelection selection = select_processes(listed, patterns, upper_case);
    // pattern_matched runs parallel to patterns, so unmatched patterns are kept in their given
    // order.
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (!selection.pattern_matched[i]) report.unmatched_patterns.push_back(patterns[i]);
    ProcessFiles files = process_files(checks);
    WideText windows = windows_folder();
    ProcessFileCache cache;
    for (const ProcessImage& image : read_processes(port, selection.processes, upper_case)) {
        ProcessRecord& record = report.processes.emplace_back();
        record.pid = image.pid;
        record.image_path = image.image_path;
        record.is_32_bit = image.is_32_bit;
        record.reading = image.reading;
        // A reason is recorded only for a process that could not be opened.
        if (image.reading == ProcessReading::not_opened) record.reason = process_error_text(image.error);
        fill_process_modules(image, windows, files, upper_case, &record, &cache);
    }
    return report;
}

}  // namespace

void report_process_info(ReportRun& run) {
    const std::vector<WideText>& patterns = run.config->process_patterns;
    if (patterns.empty()) return;
    // The system counts as 64-bit when this program is x64 or runs under WoW64.
    ProcessInfoReport report = gather_process_info(patterns, run.wow64 || X64_PROGRAM, run.file_trust_checks);
    // Redaction comes before printing, so both the text and the JSON carry only redacted paths.
    if (run.redactor) redact_process_info(*run.redactor, &report);
    report_print("%s", process_info_text(report).c_str());
    to_json_report(run, [&](JsonStream* stream) { json_stream_member(stream, "processes", process_info_json(report)); });
}
