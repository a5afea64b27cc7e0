#pragma once

#include <cstdio>
#include <string_view>

#include "string_list.h"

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
    StringList folder_paths;
    StringList folder_masks;   // item i belongs to folder_paths item i
    StringList files;
    StringList device_ids;
    StringList device_options; // item i belongs to device_ids item i
    StringList excluded_folders;
};

// Reads the open text stream to its end and adds what it finds to config.
// A null stream leaves config untouched; the stream is not closed.
void read_config(RunConfig* config, std::FILE* stream);
// The same for text already in memory (a configuration decoded from UTF-8 or
// UTF-16); "\r\n" and "\n" both end a line.
void read_config_text(RunConfig* config, std::string_view text);
// Frees the six lists, the last one first.
void free_config(RunConfig* config);
