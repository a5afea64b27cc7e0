#pragma once

#include <string>

// Whether path names an existing directory, as _stat sees it (a trailing
// separator refused, see directory_query_allowed) but by characters. errno:
// 2 when the path is refused or not there, 20 when it is no directory, 13 for
// a read-only directory (still true), 0 for any other directory.
bool is_directory(const char* path);

// Lists every file under folder whose bare name matches mask, depth first in
// the platform's directory order, subfolder hits spliced in where the
// subfolder stands. depth: folder levels below folder that may be entered (0
// none, negative no limit). Returns the number of hits with *out a malloc'ed
// array of malloc'ed full paths (null for 0 hits), or -1 with errno 22 (out
// null), 20 (folder is no directory) or 12 (no memory), *out then null.
int scan_folder(const char* folder, const char* mask, char*** out, int depth);

// Told of every file a scan lists, with the folder being listed, for a sign
// of life on the console.
struct ScanObserver {
    void (*file_seen)(void* context, const std::string& folder) = nullptr;
    void* context = nullptr;
};

// scan_folder that tells observer (may be null) of every file it lists.
int scan_folder(const char* folder, const char* mask, char*** out, int depth, const ScanObserver* observer);
