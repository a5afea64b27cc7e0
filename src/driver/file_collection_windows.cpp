#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../files/folder_scan.h"
#include "../files/path_normalize.h"
#include "../support/owned.h"
#include "../support/windows_handles.h"
#include "file_collection.h"
#include "scan_status.h"
#include "../report/report_output.h"
#include "run_steps.h"

namespace {

// The current directory, or null.
MallocPtr<char> current_directory() {
    DWORD needed = GetCurrentDirectoryA(0, nullptr);
    if (needed == 0) return nullptr;
    MallocPtr<char> text(static_cast<char*>(std::malloc(needed)));
    if (!text) return nullptr;
    DWORD written = GetCurrentDirectoryA(needed, text.get());
    if (written == 0 || written >= needed) return nullptr;
    return text;
}

// The normalised path, or null when it could not be made.
MallocPtr<char> normalized(const char* path) {
    char* text = nullptr;
    if (!normalize_path(path, &text)) return nullptr;
    return MallocPtr<char>(text);
}

// True when a normalised [exfolders] entry names the current directory. A
// text that could not be made is not compared.
bool excluded(const char* here, const char* entry) {
    MallocPtr<char> folder = normalized(entry);
    return folder && same_directory(here, folder.get(), is_system_lead_byte);
}

void append_hits(RunConfig* config, char** hits, int count) {
    MallocPtr<char*> array(hits);
    for (int j = 0; j < count; ++j) {
        MallocPtr<char> hit(hits[j]);
        string_list_insert(&config->files, config->files.count, hit.get());
    }
}

void write_console(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

std::uint64_t milliseconds() { return GetTickCount64(); }

// user32 is loaded here, for the box alone, rather than by every run.
void show_error_box(const char* text) {
    using MessageBoxFunction = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
    auto message_box = platform_function<MessageBoxFunction>(LoadLibraryA("user32.dll"), "MessageBoxA");
    if (message_box) message_box(nullptr, text, "Error", MB_ICONERROR);
}

// The widest status line the console shows on one row: its columns less
// one, since writing the last column may move the cursor on already.
std::size_t status_line_width() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info) || info.dwSize.X < 1)
        return SCAN_STATUS_WIDTH;
    return static_cast<std::size_t>(info.dwSize.X) - 1;
}

}  // namespace

bool collect_folder_hits(RunConfig* config, bool show_status) {
    ScanStatus status(write_console, milliseconds, show_status ? status_line_width() : SCAN_STATUS_WIDTH);
    ScanObserver observer;
    if (show_status) {
        observer.context = &status;
        observer.file_seen = [](void* context, const std::string& folder) {
            static_cast<ScanStatus*>(context)->file_seen(folder);
        };
    }
    MallocPtr<char> here = current_directory();
    bool invalid = false;
    for (int i = 0; here && !invalid && i < config->excluded_folders.count; ++i)
        invalid = excluded(here.get(), text_of(config->excluded_folders.items[i]));

    for (int i = 0; !invalid && i < config->folder_paths.count; ++i) {
        MallocPtr<char> folder = normalized(text_of(config->folder_paths.items[i]));
        if (!folder) continue;
        if (config->excludefolders && here && same_directory(here.get(), folder.get(), is_system_lead_byte)) {
            invalid = true;
            break;
        }
        char** hits = nullptr;
        int count = scan_folder(folder.get(), text_of(config->folder_masks.items[i]), &hits, -1,
                                show_status ? &observer : nullptr);
        if (count > 0) append_hits(config, hits, count);
    }
    status.erase();
    return invalid;
}

void report_invalid_path(bool show_box) {
    report_print("%s\n\n", INVALID_PATH_TEXT);
    if (show_box) show_error_box(INVALID_PATH_TEXT);
}
