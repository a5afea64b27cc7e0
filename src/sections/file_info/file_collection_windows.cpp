#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../../files/folder_scan.h"
#include "../../files/path_normalize.h"
#include "../../privacy/redactor.h"
#include "../../support/owned.h"
#include "../../support/platform_text_windows.h"
#include "../../support/windows_handles.h"
#include "../../text/text_codec.h"
#include "../../report/report_output.h"
#include "../../driver/scan_status.h"
#include "file_collection.h"
#include "file_list.h"

namespace {

// The current directory, or nothing.
std::optional<WideText> current_directory() {
    return platform_text([](wchar_t* text, DWORD size) { return GetCurrentDirectoryW(size, text); });
}

// True when a normalised [exfolders] entry names the current directory. A
// text that could not be made is not compared.
bool excluded(const WideText& here, const WideText& entry) {
    std::optional<WideText> folder = normalize_path(entry);
    return folder && same_directory(here.c_str(), folder->c_str());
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

bool collect_folder_hits(const RunConfig& config, FileList* files, std::vector<FolderScanRecord>* outcomes,
                         const WideChar* upper_case, bool show_status, Redactor* redactor) {
    struct Shown {
        ScanStatus status;
        Redactor* redactor;
    } shown{ScanStatus(write_console, milliseconds, show_status ? status_line_width() : SCAN_STATUS_WIDTH), redactor};
    ScanStatus& status = shown.status;
    ScanObserver observer;
    if (show_status) {
        observer.context = &shown;
        // The folder is put into the console's code page only when the line
        // is shown, and masked as the report would show it.
        observer.file_seen = [](void* context, const WideText& folder) {
            auto* line = static_cast<Shown*>(context);
            if (!line->status.file_counted()) return;
            WideText text = line->redactor ? line->redactor->redact(folder) : folder;
            line->status.show(wide_to_ansi(text.data(), text.size()));
        };
    }
    const ExactPaths& paths = config.exact;
    std::optional<WideText> here = current_directory();
    bool invalid = false;
    for (std::size_t i = 0; here && !invalid && i < paths.excluded_folders.size(); ++i)
        invalid = excluded(*here, paths.excluded_folders[i]);

    outcomes->clear();
    for (std::size_t i = 0; i < paths.folder_paths.size(); ++i) {
        FolderScanRecord record;
        record.entry = i < paths.folder_entries.size() ? paths.folder_entries[i] : paths.folder_paths[i];
        record.folder = paths.folder_paths[i];
        record.mask = paths.folder_masks[i];
        outcomes->push_back(std::move(record));
    }

    for (std::size_t i = 0; !invalid && i < paths.folder_paths.size(); ++i) {
        FolderScanRecord& record = (*outcomes)[i];
        std::optional<WideText> folder = normalize_path(paths.folder_paths[i]);
        if (!folder) {
            record.outcome = FolderOutcome::cannot_be_read;  // memory ran out
            continue;
        }
        record.folder = *folder;
        if (config.excludefolders && here && same_directory(here->c_str(), folder->c_str())) {
            invalid = true;
            break;
        }
        FolderScan scan = scan_folder_entry(*folder, paths.folder_masks[i], show_status ? &observer : nullptr, upper_case);
        record.outcome = scan.outcome;
        record.hits = scan.hits.size();
        if (scan.hits.empty()) continue;
        append_scan_hits(files, record.entry, *folder, std::move(scan.hits));
    }
    if (invalid)
        for (FolderScanRecord& record : *outcomes) {
            record.outcome = FolderOutcome::run_refused;
            record.hits = 0;
        }
    status.erase();
    return invalid;
}

void report_invalid_path(bool show_box) {
    report_print("%s\n\n", INVALID_PATH_TEXT);
    if (show_box) show_error_box(INVALID_PATH_TEXT);
}
