#include "wow64_paths_windows.h"

#include <windows.h>

#include <cwchar>
#include <optional>
#include <string>

#include "../support/windows_handles.h"

namespace {

// Older systems lack the WoW64 functions: they are looked up, not linked.
template <typename Function>
Function kernel_function(const char* name) {
    return platform_function<Function>(GetModuleHandleA("kernel32"), name);
}

}  // namespace

bool running_under_wow64() {
    // A process never changes its kind: asked once, not for every file line
    // that path_as_read names.
    static const bool wow64 = [] {
        using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
        auto is_wow64 = kernel_function<IsWow64ProcessFunction>("IsWow64Process");
        BOOL flag = FALSE;
        return is_wow64 && is_wow64(GetCurrentProcess(), &flag) && flag != FALSE;
    }();
    return wow64;
}

using RedirectionFunction = BOOL(WINAPI*)(PVOID*);
using RevertFunction = BOOL(WINAPI*)(PVOID);

NativeSystemFolders::NativeSystemFolders() {
#ifndef _WIN64
    // Switched off only where it can surely be switched on again.
    auto disable = kernel_function<RedirectionFunction>("Wow64DisableWow64FsRedirection");
    bool can_revert = kernel_function<RevertFunction>("Wow64RevertWow64FsRedirection") != nullptr;
    switched_off_ = disable && can_revert && disable(&old_value_);
#endif
}

NativeSystemFolders::~NativeSystemFolders() {
    if (!switched_off_) return;
    auto revert = kernel_function<RevertFunction>("Wow64RevertWow64FsRedirection");
    if (revert) revert(old_value_);
}

namespace {

// The Windows folder, or nothing.
std::optional<WideText> windows_folder() {
    wchar_t windows[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    return WideText(windows, length);
}

bool starts_with_ignoring_case(const WideText& text, std::size_t at, const WideText& head) {
    return text.size() >= at + head.size() && _wcsnicmp(text.c_str() + at, head.c_str(), head.size()) == 0;
}

// Where the part of path below the system folder starts, when path names
// something in it ("C:\windows\system32\x.dll"); nothing otherwise.
std::optional<std::size_t> below_system_folder(const WideText& path, const WideText& windows) {
    WideText system = windows + L"\\system32\\";
    if (path.size() <= system.size() || !starts_with_ignoring_case(path, 0, system)) return std::nullopt;
    return system.size();
}

// The system folder's subfolders that WoW64 leaves alone: a 32-bit program
// sees the 64-bit system's own (Windows 7 and later, and Wine).
bool exempt_from_redirection(const WideText& path, std::size_t below) {
    static const wchar_t* const exempt[] = {L"catroot", L"catroot2", L"driverstore", L"drivers\\etc", L"logfiles",
                                            L"spool"};
    for (const wchar_t* folder : exempt) {
        WideText name = folder;
        if (starts_with_ignoring_case(path, below, name) &&
            (path.size() == below + name.size() || path[below + name.size()] == L'\\'))
            return true;
    }
    return false;
}

}  // namespace

WideText native_system_alias(const WideText& path) {
#ifdef _WIN64
    return path;
#else
    if (!running_under_wow64()) return path;
    std::optional<WideText> windows = windows_folder();
    std::optional<std::size_t> below = windows ? below_system_folder(path, *windows) : std::nullopt;
    if (!below) return path;
    return *windows + L"\\Sysnative\\" + path.substr(*below);
#endif
}

WideText path_as_read(const WideText& path) {
#ifdef _WIN64
    return path;
#else
    return running_under_wow64() ? path_as_32_bit_process_reads(path) : path;
#endif
}

WideText path_as_32_bit_process_reads(const WideText& path) {
    std::optional<WideText> windows = windows_folder();
    if (!windows) return path;
    // What follows SysWOW64 in the path the platform reads.
    std::optional<WideText> tail;
    std::optional<std::size_t> below = below_system_folder(path, *windows);
    WideText regedit = *windows + L"\\regedit.exe";
    if (below && !exempt_from_redirection(path, *below))
        tail = path.substr(*below);
    else if (path.size() == regedit.size() && starts_with_ignoring_case(path, 0, regedit))
        tail = L"regedit.exe";
    wchar_t redirected[MAX_PATH];
    UINT length = tail ? GetSystemWow64DirectoryW(redirected, MAX_PATH) : 0;
    if (length == 0 || length >= MAX_PATH) return path;
    return WideText(redirected, length) + L"\\" + *tail;
}
