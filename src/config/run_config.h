#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../text/wide_char.h"
#include "string_list.h"

using WideText = std::basic_string<WideChar>;

// The [folders], [files] and [exfolders] texts in UTF-16, item for item
// beside the code-page lists of the same names: exact when wzinfo.ini has a
// byte-order mark, else the code page's reading of the same bytes. The scans
// and the file lines go by these, so that a name the code page cannot hold
// still names its file. folder_entries holds each [folders] line whole, as
// written, for the report to name where a scan hit came from.
struct ExactPaths {
    std::vector<WideText> folder_paths, folder_masks, files, excluded_folders;
    std::vector<WideText> folder_entries;
    // [dependencies]: each program or DLL whose imports the report resolves.
    std::vector<WideText> dependencies;
};

// What wzinfo.ini asks for. The defaults: every switch off but the pause,
// all lists empty.
struct RunConfig {
    bool testprocessor = false;
    bool excludefolders = false;
    bool devicedetails = false;  // each matched device's state and driver
    bool problemdevices = false; // every present device in trouble
    bool systemdetails = false;  // the "System details" section
    bool json = false;           // wzresult.json beside wzresult.txt
    bool pause = true;           // the key press that ends a run; pause=0 drops it
    bool hashes = false;         // each existing file's SHA-256
    bool signatures = false;     // each existing file's signature verdict and signer
    bool redact = false;         // user, computer and domain names masked in the report
    bool identity = false;       // the computer name and the machine's identifier below the header
    bool ignorecase = false;     // [folders] masks and [devices] patterns matched in any letter case
    bool installed = false;      // the "Installed programs" section
    bool crashes = false;        // the "Crash info" section
    StringList folder_paths;
    StringList folder_masks;   // item i belongs to folder_paths item i
    StringList files;
    StringList device_ids;
    StringList device_options; // item i belongs to device_ids item i
    StringList excluded_folders;
    ExactPaths exact;
    // [processes]: image name patterns, in UTF-16 as for the exact paths.
    std::vector<WideText> process_patterns;
    // [crashes]: the programs (image names) whose crash reports to list;
    // empty for every program's.
    std::vector<WideText> crash_programs;
};

// Reads the open text stream to its end and adds what it finds to config.
// A null stream leaves config untouched; the stream is not closed.
void read_config(RunConfig* config, std::FILE* stream);
// The same for text already in memory (a configuration decoded from UTF-8 or
// UTF-16); "\r\n" and "\n" both end a line.
void read_config_text(RunConfig* config, std::string_view text);
// The same for UTF-16 text (a configuration with a byte-order mark): the
// code-page lists get the code page's form of each line, config->exact the
// line itself.
void read_config_wide(RunConfig* config, const WideText& text);
// Frees the six lists, the last one first, and the exact texts.
void free_config(RunConfig* config);
