#include <windows.h>

#include <optional>

#include "../support/platform_text_windows.h"
#include "../support/windows_handles.h"
#include "crash_report_port.h"

namespace {

// The known folders' identifiers, spelt out so that no GUID library is linked.
constexpr GUID PROGRAM_DATA_FOLDER = {0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};
constexpr GUID LOCAL_APP_DATA_FOLDER = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

using KnownFolderPath = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, wchar_t**);
using TaskMemFree = void(WINAPI*)(void*);

// The shell's answer, which follows a folder the user or an administrator
// moved; shell32 and ole32 are loaded only for this, and only once.
std::optional<std::wstring> known_folder(const GUID& folder) {
    static HMODULE shell = load_system_library(L"shell32.dll");
    static HMODULE ole = load_system_library(L"ole32.dll");
    static auto path_of = platform_function<KnownFolderPath>(shell, "SHGetKnownFolderPath");
    static auto free_task_memory = platform_function<TaskMemFree>(ole, "CoTaskMemFree");
    if (!path_of || !free_task_memory) return std::nullopt;
    wchar_t* path = nullptr;
    HRESULT result = path_of(folder, 0, nullptr, &path);
    std::optional<std::wstring> text;
    if (SUCCEEDED(result) && path && *path) text = std::wstring(path);
    free_task_memory(path);
    return text;
}

std::optional<std::wstring> environment_folder(const wchar_t* name) {
    return platform_text([name](wchar_t* text, DWORD size) { return GetEnvironmentVariableW(name, text, size); });
}

WideText data_folder(bool user) {
    std::optional<std::wstring> path = known_folder(user ? LOCAL_APP_DATA_FOLDER : PROGRAM_DATA_FOLDER);
    if (!path) path = environment_folder(user ? L"LOCALAPPDATA" : L"ProgramData");
    return path ? WideText(*path) : WideText();
}

std::uint64_t ticks_of(const FILETIME& time) {
    return static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

bool list_subfolders(const WideText& folder, void (*visit)(void* context, const StoreEntry& entry), void* context) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return false;
    StoreEntry entry;
    do {
        // The limit to folders is only a hint that a file system may ignore.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0) continue;
        entry.name = found.cFileName;
        entry.write_ticks = ticks_of(found.ftLastWriteTime);
        visit(context, entry);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return true;
}

FileRead read_capped_file(const WideText& path, std::size_t cap, std::string* bytes) {
    bytes->clear();
    // The service may be writing a report as it is read: share every access.
    UniqueHandle file = own_file(CreateFileW(path.c_str(), GENERIC_READ,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::missing
                                                                               : FileRead::unreadable;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return FileRead::unreadable;
    if (static_cast<unsigned long long>(size.QuadPart) > cap) return FileRead::too_large;
    // One byte more than the size, to see a file that grew since.
    bytes->resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t total = 0;
    while (total < bytes->size()) {
        DWORD read = 0;
        DWORD wanted = static_cast<DWORD>(bytes->size() - total);
        if (!ReadFile(file.get(), bytes->data() + total, wanted, &read, nullptr)) {
            bytes->clear();
            return FileRead::unreadable;
        }
        if (read == 0) break;
        total += read;
    }
    if (total > cap) {
        bytes->clear();
        return FileRead::too_large;
    }
    bytes->resize(total);
    return FileRead::ok;
}

}  // namespace

CrashReportPort real_crash_report_port() { return CrashReportPort{data_folder, list_subfolders, read_capped_file}; }
