#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "../../config/run_config.h"
#include "line_source.h"

// Marks the place in the file list where the folder part begins; it becomes
// the "Folder info" heading when the list is reported.
inline constexpr const char* FOLDER_SECTION_MARKER = "!!$$ZEBZEBZEBZEB$$!!";
inline constexpr const char* INVALID_PATH_TEXT = "VO Deze is executed from invalid path";

// "File info" when [files] entries were configured; asked before the marker
// and the scan hits join the list.
void print_file_heading(const RunConfig& config);

// The hits of one folder scan: names[first] and the count after it, each
// path beginning with the scanned folder and one "\" (prefix_length
// characters). One record per scanned folder, however many hits it has.
struct ScanRun {
    std::size_t first = 0;
    std::size_t count = 0;
    std::size_t prefix_length = 0;
    WideText entry;  // the [folders] entry as written
};

// The entries a line is reported for, in order: the [files] entries, the
// marker when [folders] entries exist, then every scan hit. UTF-16 texts,
// exact as the configuration and the file system give them. An entry that
// no run covers is a [files] entry and names itself as its source.
struct FileList {
    std::vector<WideText> names;
    std::vector<ScanRun> runs;
};

// The [files] entries as the list begins; they move from the configuration
// into the list, so that a long entry is not held twice.
FileList take_file_list(RunConfig* config);

// Appends the marker once when [folders] entries exist.
void append_folder_marker(const RunConfig& config, FileList* files);

// Appends the hits of a scan of folder (normalised, as scanned) made for the
// [folders] entry written as entry.
void append_scan_hits(FileList* files, const WideText& entry, const WideText& folder, std::vector<WideText>&& hits);

// Writes the line of one ordinary file-list entry; it may change the text.
// in_folder_part: the entry stands after the "Folder info" heading.
using EntryReporter = std::function<void(WideString* name, bool in_folder_part, const LineSource& source)>;

// One line per file-list entry: the marker becomes the "Folder info" heading,
// every other entry goes to report_entry (no line while it is null). A closing
// empty line follows a non-empty list. Each entry's text is released once its
// line is written: the list is used up.
void report_entries(FileList&& files, EntryReporter report_entry);
