/*
 * Builds the process section's records and text. fill_process_modules turns a read process's
 * module paths into file lines. It marks modules loaded from outside the program's and Windows
 * folders, and notes a same-named file left unused in the program's folder. File lines and folder
 * listings go through a ProcessFileCache keyed by upper-case path, so each is asked of
 * ProcessFiles once per cache. process_info_text then renders each process with its reading
 * problem and modules, followed by the unmatched patterns.
 */
#include "process_info.h"

#include "../../files/wildcard_match.h"
#include "../../report/report_format.h"

namespace {

// The folder part of a path, without its last separator; empty for a bare name.
WideText folder_of(const WideText& path) {
    // Both separators count; for example, "C:\App\app.exe" gives "C:\App".
    std::size_t at = path.find_last_of(WIDE_TEXT("\\/"));
    return at == WideText::npos ? WideText() : path.substr(0, at);
}

WideText name_of(const WideText& path) {
    std::size_t at = path.find_last_of(WIDE_TEXT("\\/"));
    return at == WideText::npos ? path : path.substr(at + 1);
}

// Whether the upper-case path lies in the upper-case folder or below it.
bool lies_under(const WideText& upper_path, const WideText& upper_folder) {
    // The path must be longer than the folder and have a separator right after it. So
    // "C:\PROG\X.DLL" lies under "C:\PROG" but "C:\PROGRAM\X.DLL" does not, and an empty folder
    // holds nothing.
    return !upper_folder.empty() && upper_path.size() > upper_folder.size() &&
           upper_path.compare(0, upper_folder.size(), upper_folder) == 0 &&
           (upper_path[upper_folder.size()] == WideChar('\\') || upper_path[upper_folder.size()] == WideChar('/'));
}

const FileLine& line_once(const WideText& path, const WideText& upper_path, const ProcessFiles& files,
                          ProcessFileCache* cache) {
    // The first path with a given upper-case form fixes its line, and later paths that differ only
    // in case reuse it. The returned reference stays valid because std::map never moves its
    // elements.
    auto found = cache->lines.find(upper_path);
    if (found == cache->lines.end()) found = cache->lines.emplace(upper_path, files.file_line(path)).first;
    return found->second;
}

// Whether the folder holds a file of the name (both in upper case).
bool folder_holds(const WideText& folder, const WideText& upper_folder, const WideText& upper_name,
                  const ProcessFiles& files, const WideChar* upper_case, ProcessFileCache* cache) {
    auto listed = cache->folders.find(upper_folder);
    // The listing is asked under the folder's own spelling but stored and searched by upper-case
    // names.
    if (listed == cache->folders.end()) {
        std::set<WideText> names;
        for (const WideText& name : files.folder_files(folder)) names.insert(upper_case_text(name.c_str(), upper_case));
        listed = cache->folders.emplace(upper_folder, std::move(names)).first;
    }
    return listed->second.count(upper_name) > 0;
}

const char* reading_reason_prefix(ProcessReading reading) {
    return reading == ProcessReading::other_bitness ? "    not read  : " : "    not opened: ";
}

}  // namespace

void fill_process_modules(const ProcessImage& image, const WideText& windows_folder, const ProcessFiles& files,
                          const WideChar* upper_case, ProcessRecord* record, ProcessFileCache* cache) {
    WideText folder = folder_of(image.image_path);
    WideText program_folder = upper_case_text(folder.c_str(), upper_case);
    WideText system_folder = upper_case_text(windows_folder.c_str(), upper_case);
    for (const WideText& path : image.modules) {
        WideText upper = upper_case_text(path.c_str(), upper_case);
        ProcessModule module;
        module.line = line_once(path, upper, files, cache);
        // Without its image's path (a process that would not tell it) the
        // program's folder is unknown, and so is what lies outside it.
        module.outside =
            !program_folder.empty() && !lies_under(upper, program_folder) && !lies_under(upper, system_folder);
        // Only a module loaded from somewhere other than the program's folder itself (its
        // subfolders included) is looked for there. For example, image "C:\App\app.exe" loading
        // "C:\Win\x.dll" while "C:\App" holds "X.DLL" gives folder_copy the line of
        // "C:\App\x.dll".
        if (!program_folder.empty() && folder_of(upper) != program_folder) {
            WideText upper_name = name_of(upper);
            if (folder_holds(folder, program_folder, upper_name, files, upper_case, cache))
                module.folder_copy = line_once(folder + WideChar('\\') + name_of(path),
                                               program_folder + WideChar('\\') + upper_name, files, cache);
        }
        record->modules.push_back(std::move(module));
    }
}

std::string process_line_text(const ProcessRecord& process) {
    return "Process " + report_value_text(process.image_path) + " (PID " + std::to_string(process.pid) + ", " +
           (process.is_32_bit ? "32" : "64") + "-bit)\n";
}

std::string process_info_text(const ProcessInfoReport& report) {
    std::string text = "Process info\n\n";
    // Without a process list, only the error follows the heading; no process or pattern is
    // printed.
    if (!report.listed) return text + "    process list not read: " + report.list_error + "\n\n";
    if (report.reads_32_bit_only)
        text += "The 32-bit program cannot read the modules of 64-bit processes\n\n";
    for (const ProcessRecord& process : report.processes) {
        text += process_line_text(process);
        // A 64-bit process that a 32-bit program cannot read gets a fixed reason; one that could
        // not be opened gets the system's text.
        if (process.reading == ProcessReading::other_bitness)
            text += std::string(reading_reason_prefix(process.reading)) + "a 64-bit process\n";
        else if (process.reading == ProcessReading::not_opened)
            text += reading_reason_prefix(process.reading) + process.reason + "\n";
        for (const ProcessModule& module : process.modules) {
            text += file_line_text(module.line);
            if (module.outside) text += "    outside   : loaded from outside the program's and the Windows folders\n";
            if (module.folder_copy) {
                text += file_line_text(*module.folder_copy);
                text += "    not loaded: the process loaded " + report_value_text(module.line.path) + "\n";
            }
        }
        text += "\n";
    }
    for (const WideText& pattern : report.unmatched_patterns)
        text += "No process matches " + report_value_text(pattern) + "\n\n";
    return text;
}
