#pragma once

#include <cstdio>

#include "string_list.h"

// What wzinfo.ini asks for. All fields zero means: both switches off, all
// lists empty.
struct RunConfig {
    bool testprocessor = false;
    bool excludefolders = false;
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
// Frees the six lists, the last one first.
void free_config(RunConfig* config);
