/*
 * Gives the process port its platform side. One snapshot lists the processes; each is then opened
 * for its full image path and bitness, and its modules are read from a module snapshot or, when
 * that fails, from the loader list through a process handle. A 32-bit build leaves 64-bit
 * processes unread, and on a 64-bit system a 32-bit process's module paths are turned into the
 * files that process actually reads.
 */
#include <windows.h>
#define PSAPI_VERSION 2
#include <psapi.h>
#include <tlhelp32.h>

#include <memory>

#include "../files/wow64_paths_windows.h"
#include "process_port.h"

namespace {

// OpenProcess fails with null and CreateToolhelp32Snapshot with INVALID_HANDLE_VALUE, so neither
// is passed to CloseHandle.
struct ProcessHandleCloser {
    HANDLE handle;
    ~ProcessHandleCloser() {
        if (handle && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

// Appends to listed without clearing it; a snapshot with no entries still returns true.
bool list_running_processes(std::vector<ListedProcess>* listed, unsigned long* error) {
    ProcessHandleCloser snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0)};
    if (snapshot.handle == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return false;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.handle, &entry); more; more = Process32NextW(snapshot.handle, &entry))
        listed->push_back({entry.th32ProcessID, entry.szExeFile});
    return true;
}

// A 64-bit build runs only on a 64-bit system; a 32-bit build is on one exactly when it runs under
// WOW64.
bool system_is_64_bit() {
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// The modules of a process of this program's bitness, or of a 32-bit one
// seen by the 64-bit program. A snapshot taken while the process loads or
// unloads a module fails with ERROR_BAD_LENGTH; a few tries settle it.
unsigned long read_modules(std::uint32_t pid, std::vector<WideText>* modules) {
    unsigned long error = 0;
    // Only ERROR_BAD_LENGTH is tried again; any other failure returns at once, five bad lengths in
    // a row return that code, and success returns 0.
    for (int attempt = 0; attempt < 5; ++attempt) {
        ProcessHandleCloser snapshot{CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid)};
        if (snapshot.handle == INVALID_HANDLE_VALUE) {
            error = GetLastError();
            if (error == ERROR_BAD_LENGTH) continue;
            return error;
        }
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Module32FirstW(snapshot.handle, &entry); more; more = Module32NextW(snapshot.handle, &entry))
            modules->push_back(entry.szExePath);
        return 0;
    }
    return error;
}

// The same through the process's loader list, which also answers for a
// 32-bit process seen by the 64-bit program where Wine's snapshot cannot.
unsigned long read_loader_list(std::uint32_t pid, std::vector<WideText>* modules) {
    ProcessHandleCloser process{OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid)};
    if (!process.handle) return GetLastError();
    // Starts with room for 256 handles; when needed reports more, say 300, the vector grows to 316
    // and the list is asked for again, up to five times in all.
    std::vector<HMODULE> handles(256);
    for (int attempt = 0; attempt < 5; ++attempt) {
        DWORD needed = 0;
        if (!EnumProcessModulesEx(process.handle, handles.data(), static_cast<DWORD>(handles.size() * sizeof(HMODULE)),
                                  &needed, LIST_MODULES_ALL))
            return GetLastError();
        if (needed > handles.size() * sizeof(HMODULE)) {
            handles.resize(needed / sizeof(HMODULE) + 16);
            continue;
        }
        // Shrunk to the handles actually filled, so only those are looked up.
        handles.resize(needed / sizeof(HMODULE));
        // One heap buffer of 32768 units serves every module; a module whose name cannot be read
        // is left out.
        auto path = std::make_unique<wchar_t[]>(32768);
        for (HMODULE handle : handles) {
            DWORD n = GetModuleFileNameExW(process.handle, handle, path.get(), 32768);
            if (n > 0) modules->emplace_back(path.get(), n);
        }
        return 0;
    }
    return ERROR_BAD_LENGTH;
}

ProcessImage read_running_process(const ListedProcess& process) {
    ProcessImage image;
    image.pid = process.pid;
    // The listed file name stays the image path when the full name cannot be queried.
    image.image_path = process.image_name;
    ProcessHandleCloser handle{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.pid)};
    if (!handle.handle) {
        image.reading = ProcessReading::not_opened;
        image.error = GetLastError();
        return image;
    }
    wchar_t path[32768];
    DWORD size = sizeof path / sizeof path[0];
    if (QueryFullProcessImageNameW(handle.handle, 0, path, &size)) image.image_path.assign(path, size);
    BOOL wow64 = FALSE;
    bool is_64_bit_system = system_is_64_bit();
    // On a 32-bit system every process is 32-bit; on a 64-bit one only those running under WOW64
    // are.
    image.is_32_bit = !is_64_bit_system || (IsWow64Process(handle.handle, &wow64) && wow64);
#ifndef _WIN64
    if (!image.is_32_bit) {
        image.reading = ProcessReading::other_bitness;
        return image;
    }
#endif
    unsigned long error = read_modules(process.pid, &image.modules);
    if (error != 0) {
        // The snapshot's partial list is dropped before the loader list fills the same vector;
        // when both fail, the loader list's error is the one kept.
        image.modules.clear();
        error = read_loader_list(process.pid, &image.modules);
    }
    if (error != 0) {
        image.modules.clear();
        image.reading = ProcessReading::not_opened;
        image.error = error;
    }
    // A 32-bit process's loader names its system modules in System32, as
    // the process sees that folder: the files are the ones in SysWOW64.
    if (image.is_32_bit && is_64_bit_system)
        for (WideText& module : image.modules) module = path_as_32_bit_process_reads(module);
    return image;
}

}  // namespace

ProcessPort real_process_port() {
    ProcessPort port;
    port.list_processes = list_running_processes;
    port.read_process = read_running_process;
    return port;
}
