#pragma once

#include <string>
#include <vector>

#include "../text/wide_char.h"
#include "folder_outcome.h"

using WideText = std::basic_string<WideChar>;

// Whether path names an existing directory, as _stat sees it (a trailing
// separator refused, see directory_query_allowed) but by characters. errno:
// 2 when the path is refused or not there, 20 when it is no directory, 13 for
// a read-only directory (still true), 0 for any other directory.
bool is_directory(const WideText& path);
// The same for a path in the system's code page.
bool is_directory(const char* path);

// Told of every file a scan lists, with the folder being listed, for a sign
// of life on the console.
struct ScanObserver {
    void (*file_seen)(void* context, const WideText& folder) = nullptr;
    void* context = nullptr;
};

// Lists every file under folder whose bare name matches mask, depth first in
// the platform's directory order, subfolder hits spliced in where the
// subfolder stands. Names are listed in UTF-16 and kept exactly as the file
// system holds them, whatever the system's code page can show. depth: folder
// levels below folder that may be entered (0 none, negative no limit).
// observer (may be null) is told of every file listed. Returns the number of
// hits with *out holding them, or -1 with errno 22 (out null), 20 (folder is
// no directory) or 12 (no memory), *out then empty.
int scan_folder(const WideText& folder, const WideText& mask, std::vector<WideText>* out, int depth,
                const ScanObserver* observer = nullptr);

// One [folders] entry's scan, every level below folder entered: the hits as
// scan_folder lists them and what became of the entry. upper_case (may be
// null: names match case-sensitively) is the platform's upper-case table of
// the UTF-16 code units, for matching the mask in any letter case.
struct FolderScan {
    FolderOutcome outcome = FolderOutcome::run_refused;
    std::vector<WideText> hits;
};
FolderScan scan_folder_entry(const WideText& folder, const WideText& mask, const ScanObserver* observer = nullptr,
                             const WideChar* upper_case = nullptr);

// The same for a folder and mask in the system's code page, with *out a
// malloc'ed array of malloc'ed full paths in that code page (null for 0 hits).
int scan_folder(const char* folder, const char* mask, char*** out, int depth);
