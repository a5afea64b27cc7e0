/*
 * Keeps the file list as one vector of names: the [files] entries, a marker name, then each folder
 * scan's hits, with runs recording where each scan's hits start, how many there are and how long
 * their folder prefix is. report_entries walks it once, printing the Folder info heading at the
 * marker and handing every other name, with its source, to the caller.
 */
#include "file_list.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "../../report/report_output.h"

void print_file_heading(const RunConfig& config) {
    if (config.files.count > 0) report_print("File info\n\n");
}

// Moves the [files] paths out of the configuration, which no longer holds them afterwards.
FileList take_file_list(RunConfig* config) { return {std::move(config->exact.files), {}}; }

namespace {

WideText folder_section_marker() {
    WideText marker;
    for (const char* c = FOLDER_SECTION_MARKER; *c; ++c) marker += static_cast<WideChar>(*c);
    return marker;
}

// The scan appends a name to the folder with one "\" between them; a
// drive's root ("C:\") has it already.
std::size_t hit_prefix_length(const WideText& folder) {
    // E.g. "C:\Tools" gives 9, covering "C:\Tools\"; "C:\" gives 3.
    return !folder.empty() && folder.back() == WideChar('\\') ? folder.size() : folder.size() + 1;
}

// The source of names[i]; the entry's text may be moved from.
LineSource source_of(FileList& files, std::size_t i, std::size_t* run) {
    while (*run < files.runs.size() && files.runs[*run].first + files.runs[*run].count <= i) ++*run;
    // run only moves forward, so the indexes must come in increasing order, as report_entries
    // gives them.
    if (*run < files.runs.size() && files.runs[*run].first <= i) {
        const ScanRun& scan = files.runs[*run];
        const WideText& name = files.names[i];
        // A hit's relative path is the name less its folder prefix, clamped to the name's length.
        return {scan.entry, name.substr(std::min(scan.prefix_length, name.size()))};
    }
    // Outside any run the name is a [files] entry and is its own source.
    return {std::move(files.names[i]), std::nullopt};
}

}  // namespace

void append_folder_marker(const RunConfig& config, FileList* files) {
    if (config.folder_paths.count > 0) files->names.push_back(folder_section_marker());
}

void append_scan_hits(FileList* files, const WideText& entry, const WideText& folder, std::vector<WideText>&& hits) {
    // An empty scan adds no run, so no run has a count of zero.
    if (hits.empty()) return;
    files->runs.push_back({files->names.size(), hits.size(), hit_prefix_length(folder), entry});
    for (WideText& hit : hits) files->names.push_back(std::move(hit));
}

void report_entries(FileList&& files, EntryReporter report_entry) {
    const WideText marker = folder_section_marker();
    bool in_folder_part = false;
    std::size_t run = 0;
    for (std::size_t i = 0; i < files.names.size(); ++i) {
        if (files.names[i] == marker) {
            if (i > 0) report_print("\n");
            report_print("Folder info\n\n");
            in_folder_part = true;
        } else if (report_entry) {
            ScopedString<WideChar> name;
            wide_string_assign(name.get(), files.names[i].c_str());
            // The name is copied before source_of may move the entry text out of the list.
            LineSource source = source_of(files, i, &run);
            // The list's text is released once the name and source are taken.
            WideText().swap(files.names[i]);
            report_entry(name.get(), in_folder_part, source);
        }
    }
    if (!files.names.empty()) report_print("\n");
}
