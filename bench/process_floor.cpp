// The floor of a process report: the least platform work behind the tool's
// [processes] lines, as the benchmark's yardstick.
//   process_floor     a line per running process and per unique module file
// The process list from one Toolhelp snapshot; per process, its image path
// (QueryFullProcessImageNameW) and one module snapshot (64-bit and 32-bit
// modules); per unique module file, its version resource read once
// (GetFileVersionInfoW) with the fixed version and the FileVersion text;
// every line into a 64 KiB buffer of standard output. Where Wine's module
// snapshot refuses a 32-bit process, its loader list (EnumProcessModulesEx)
// gives the modules, as in the tool.
#include <windows.h>
#define PSAPI_VERSION 2
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

void version_line(const std::wstring& path) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<unsigned char> block(size ? size : 1);
    unsigned major = 0, minor = 0, build = 0, revision = 0;
    const wchar_t* text = L"unknown";
    if (size && GetFileVersionInfoW(path.c_str(), 0, size, block.data())) {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
            major = HIWORD(fixed->dwFileVersionMS);
            minor = LOWORD(fixed->dwFileVersionMS);
            build = HIWORD(fixed->dwFileVersionLS);
            revision = LOWORD(fixed->dwFileVersionLS);
        }
        wchar_t* found = nullptr;
        if (VerQueryValueW(block.data(), L"\\StringFileInfo\\040904b0\\FileVersion", reinterpret_cast<void**>(&found),
                           &length) && found)
            text = found;
    }
    std::printf("%-35ls\t%u.%u.%u.%u : %ls\n", path.c_str(), major, minor, build, revision, text);
}

void loader_list(DWORD pid, std::set<std::wstring>* versioned) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return;
    HMODULE handles[1024];
    DWORD needed = 0;
    if (EnumProcessModulesEx(process, handles, sizeof handles, &needed, LIST_MODULES_ALL)) {
        static wchar_t path[32768];
        for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 1024; ++i) {
            DWORD n = GetModuleFileNameExW(process, handles[i], path, 32768);
            if (n > 0 && versioned->insert(std::wstring(path, n)).second) version_line(std::wstring(path, n));
        }
    }
    CloseHandle(process);
}

}  // namespace

int main() {
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    HANDLE list = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (list == INVALID_HANDLE_VALUE) return 1;
    std::set<std::wstring> versioned;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(list, &entry); more; more = Process32NextW(list, &entry)) {
        if (entry.th32ProcessID == 0) continue;
        wchar_t image[MAX_PATH] = L"";
        DWORD length = MAX_PATH;
        if (HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID)) {
            QueryFullProcessImageNameW(process, 0, image, &length);
            CloseHandle(process);
        }
        std::printf("Process %ls (PID %lu)\n", image, static_cast<unsigned long>(entry.th32ProcessID));
        HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, entry.th32ProcessID);
        if (modules == INVALID_HANDLE_VALUE) {
            loader_list(entry.th32ProcessID, &versioned);
            continue;
        }
        MODULEENTRY32W module{};
        module.dwSize = sizeof module;
        for (BOOL m = Module32FirstW(modules, &module); m; m = Module32NextW(modules, &module))
            if (versioned.insert(module.szExePath).second) version_line(module.szExePath);
        CloseHandle(modules);
    }
    CloseHandle(list);
    return 0;
}
