#include "wow64_windows.h"

#include <windows.h>

#include <cwchar>
#include <string>

#include "../support/windows_handles.h"
#include "program_image.h"
#include "run_steps.h"

namespace {

// Older systems lack the WoW64 functions: they are looked up, not linked.
template <typename Function>
Function kernel_function(const char* name) {
    return platform_function<Function>(GetModuleHandleA("kernel32"), name);
}

}  // namespace

bool running_under_wow64() {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto is_wow64 = kernel_function<IsWow64ProcessFunction>("IsWow64Process");
    if (!is_wow64) return false;
    BOOL flag = FALSE;
    if (!is_wow64(GetCurrentProcess(), &flag)) return false;
    return flag != FALSE;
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

// The first bytes of the file, as many as the image check needs; empty when
// the file cannot be read.
std::string read_head(const char* name) {
    UniqueHandle file = own_file(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::string head(PROGRAM_HEAD_SIZE, '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &got, nullptr)) got = 0;
    head.resize(got);
    return head;
}

}  // namespace

bool hand_off_to_x64_program(int* exit_code) {
    *exit_code = 0;
    if (!is_x64_program_image(read_head(X64_PROGRAM_NAME))) return false;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char command_line[1] = "";
    CreateProcessA(X64_PROGRAM_NAME, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                   &startup, &process);
    UniqueHandle thread(process.hThread), child(process.hProcess);
    if (process.dwProcessId == 0) return false;
    // The caller of wzinfo.exe sees the finished report and its outcome.
    DWORD code = 0;
    if (WaitForSingleObject(child.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(child.get(), &code))
        code = 0;
    *exit_code = static_cast<int>(code);
    return true;
}

WideText native_system_alias(const WideText& path) {
#ifdef _WIN64
    return path;
#else
    if (!running_under_wow64()) return path;
    wchar_t windows[MAX_PATH];
    UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return path;
    WideText system = WideText(windows, length) + L"\\system32\\";
    if (path.size() <= system.size() ||
        _wcsnicmp(path.c_str(), system.c_str(), system.size()) != 0)
        return path;
    return WideText(windows, length) + L"\\Sysnative\\" + path.substr(system.size());
#endif
}
