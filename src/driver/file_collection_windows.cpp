#include <windows.h>

#include <cstdlib>

#include "../files/folder_scan.h"
#include "../files/path_normalize.h"
#include "file_collection.h"
#include "../report/report_output.h"
#include "run_steps.h"

namespace {

// The current directory, malloc'ed, or null.
char* current_directory() {
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return nullptr;
    auto* text = static_cast<char*>(std::malloc(needed));
    if (!text) return nullptr;
    DWORD written = GetCurrentDirectoryA(needed, text);
    if (written == 0 || written >= needed) {
        std::free(text);
        return nullptr;
    }
    return text;
}

// True when a normalised [exfolders] entry names the current directory. A
// text that could not be made is not compared.
bool excluded(const char* here, const char* entry) {
    char* normalized = nullptr;
    if (!normalize_path(entry, &normalized)) return false;
    bool same = same_directory(here, normalized, is_system_lead_byte);
    std::free(normalized);
    return same;
}

void append_hits(RunConfig* config, char** hits, int count) {
    for (int j = 0; j < count; ++j) {
        string_list_insert(&config->files, config->files.count, hits[j]);
        std::free(hits[j]);
    }
    std::free(hits);
}

}  // namespace

bool collect_folder_hits(RunConfig* config) {
    char* here = current_directory();
    bool invalid = false;
    for (int i = 0; here && !invalid && i < config->excluded_folders.count; ++i)
        invalid = excluded(here, text_of(config->excluded_folders.items[i]));

    for (int i = 0; !invalid && i < config->folder_paths.count; ++i) {
        char* folder = nullptr;
        if (!normalize_path(text_of(config->folder_paths.items[i]), &folder)) continue;
        if (config->excludefolders && here && same_directory(here, folder, is_system_lead_byte)) {
            std::free(folder);
            invalid = true;
            break;
        }
        char** hits = nullptr;
        int count = scan_folder(folder, text_of(config->folder_masks.items[i]), &hits, -1);
        std::free(folder);
        if (count > 0) append_hits(config, hits, count);
    }
    std::free(here);
    return invalid;
}

void report_invalid_path() {
    report_print("%s\n\n", INVALID_PATH_TEXT);
    MessageBoxA(nullptr, INVALID_PATH_TEXT, "Error", MB_ICONERROR);
}
