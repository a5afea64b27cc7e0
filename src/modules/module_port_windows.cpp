#include "module_port_windows.h"

#include <windows.h>
#include <winternl.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "../files/wow64_paths_windows.h"
#include "../files/file_queries_windows.h"
#include "../text/utf8.h"
#include "api_set_map_windows.h"
#include "module_names.h"
#include "pe_layout.h"

namespace {

WideText wide_of(const std::string& text) {
    int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    WideText wide(static_cast<std::size_t>(units), L'\0');
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

// A folder the platform names through an ask-then-fill call.
template <typename Call>
std::string folder_from(Call call) {
    wchar_t buffer[MAX_PATH];
    UINT length = call(buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return wide_to_utf8(buffer, length);
}

bool is_64bit_system() {
#ifdef _WIN64
    return true;
#else
    return running_under_wow64();
#endif
}

#ifdef _WIN64
// A path into System32 as a 32-bit program reads it: from SysWOW64. The
// 32-bit program gets that from the platform's own redirection.
WideText as_read_by_32bit_program(const WideText& path) {
    wchar_t system[MAX_PATH], wow64[MAX_PATH];
    UINT system_length = GetSystemDirectoryW(system, MAX_PATH);
    UINT wow64_length = GetSystemWow64DirectoryW(wow64, MAX_PATH);
    if (system_length == 0 || system_length >= MAX_PATH || wow64_length == 0 || wow64_length >= MAX_PATH) return path;
    WideText folder(system, system_length);
    if (path.size() <= folder.size() || path[folder.size()] != L'\\' ||
        CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                             static_cast<int>(folder.size()), TRUE) != CSTR_EQUAL)
        return path;
    return WideText(wow64, wow64_length) + path.substr(folder.size());
}
#endif

// The path this process opens to read the file a loader of `machine` reads:
// the 32-bit program reaches a 64-bit program's System32 through its alias,
// the 64-bit program a 32-bit one's through SysWOW64.
WideText readable_path(const std::string& path, std::uint16_t machine) {
    WideText wide = wide_of(path);
    if (machine == MACHINE_AMD64) wide = native_system_alias(wide);
#ifdef _WIN64
    if (machine == MACHINE_I386) wide = as_read_by_32bit_program(wide);
#endif
    return openable_path(wide);
}

bool file_exists(void*, const std::string& path, std::uint16_t machine) {
    DWORD attributes = GetFileAttributesW(readable_path(path, machine).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool map_file(void*, const std::string& path, std::uint16_t machine, FileBytesUse use, void* use_context) {
    MappedFile file(readable_path(path, machine).c_str());
    if (!file.pe().bytes) return false;
    use(use_context, file.pe());
    return !file.view_failed();
}

ModuleSearchFolders folders(void*, std::uint16_t machine) {
    ModuleSearchFolders out;
    if (machine == MACHINE_I386 && is_64bit_system())
        out.system = folder_from([](wchar_t* b, UINT n) { return GetSystemWow64DirectoryW(b, n); });
    else if (machine == MACHINE_I386 || (machine == MACHINE_AMD64 && is_64bit_system()))
        out.system = folder_from([](wchar_t* b, UINT n) { return GetSystemDirectoryW(b, n); });
    out.windows = folder_from([](wchar_t* b, UINT n) { return GetWindowsDirectoryW(b, n); });
    out.current = folder_from([](wchar_t* b, UINT n) { return GetCurrentDirectoryW(n, b); });
    DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return out;
    WideText path(size, L'\0');
    DWORD length = GetEnvironmentVariableW(L"PATH", path.data(), size);
    path.resize(length < size ? length : 0);
    std::string text = wide_to_utf8(path);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string folder = text.substr(start, end - start);
        while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
        if (!folder.empty()) out.path.push_back(folder);
        start = end + 1;
    }
    return out;
}

// The names in one of the object manager's known-DLL folders.
using OpenDirectory = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
using QueryDirectory = LONG(NTAPI*)(HANDLE, void*, ULONG, BOOLEAN, BOOLEAN, ULONG*, ULONG*);
struct DirectoryEntry {
    UNICODE_STRING name;
    UNICODE_STRING type;
};

std::set<std::string> known_dll_names(const wchar_t* directory) {
    std::set<std::string> names;
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto open = reinterpret_cast<OpenDirectory>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtOpenDirectoryObject")));
    auto query =
        reinterpret_cast<QueryDirectory>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtQueryDirectoryObject")));
    if (!open || !query) return names;
    UNICODE_STRING name;
    name.Buffer = const_cast<wchar_t*>(directory);
    name.Length = static_cast<USHORT>(wcslen(directory) * sizeof(wchar_t));
    name.MaximumLength = name.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &name, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    HANDLE handle = nullptr;
    constexpr ACCESS_MASK DIRECTORY_QUERY = 1;
    if (open(&handle, DIRECTORY_QUERY, &attributes) < 0) return names;
    UniqueHandle owner(handle);
    alignas(8) unsigned char buffer[4096];
    ULONG context = 0, returned = 0;
    for (int guard = 0; guard < 4096; ++guard) {
        if (query(handle, buffer, sizeof buffer, TRUE, guard == 0, &context, &returned) < 0) break;
        const auto* entry = reinterpret_cast<const DirectoryEntry*>(buffer);
        std::string text = lower_ascii(wide_to_utf8(entry->name.Buffer, entry->name.Length / sizeof(wchar_t)));
        // The folder also holds the link that names the system folder.
        if (text.size() > 4 && text.substr(text.size() - 4) == ".dll") names.insert(text);
    }
    return names;
}

std::string known_dll(void* context, const std::string& name, std::uint16_t machine) {
    // A 32-bit process on 64-bit Windows has its own list; the native one
    // serves every other case.
    static const std::set<std::string> native = known_dll_names(L"\\KnownDlls");
    static const std::set<std::string> wow64 = known_dll_names(L"\\KnownDlls32");
    bool other_list = machine == MACHINE_I386 && is_64bit_system();
    const std::set<std::string>& names = other_list ? wow64 : native;
    if (!names.count(lower_ascii(name))) return {};
    std::string system = folders(context, machine).system;
    return system.empty() ? std::string() : system + "\\" + name;
}

// The activation context an importer's own manifest makes: the one a
// program's start (resource 1) or a DLL's load (resource 2) would activate.
// Importers whose contexts answer alike share one: those of one folder and
// machine whose manifests differ in their own identity alone (the context's
// DLLs come from the manifests' <file> and <dependency> elements, found in
// the store or below that folder); any other importer has its own.
class ImporterContexts {
public:
    ~ImporterContexts() {
        for (HANDLE context : contexts_)
            if (context != INVALID_HANDLE_VALUE) ReleaseActCtx(context);
    }
    // The context's number for the importer, made from its manifest when it
    // is the first of its kind.
    std::size_t of(const std::string& importer, const std::string& shared, std::uint16_t machine) {
        std::string key = machine_name(machine) + "|" + lower_ascii(shared.empty() ? importer : folder_of(importer));
        if (!shared.empty()) key += "|" + shared;
        auto found = numbers_.find(key);
        if (found != numbers_.end()) return found->second;
        contexts_.push_back(made_from(importer, machine));
        return numbers_.emplace(std::move(key), contexts_.size() - 1).first->second;
    }
    HANDLE handle(std::size_t number) const { return contexts_[number]; }

private:
    static HANDLE made_from(const std::string& importer, std::uint16_t machine) {
        WideText path = readable_path(importer, machine);
        for (ULONG_PTR resource : {ULONG_PTR{1}, ULONG_PTR{2}}) {
            ACTCTXW request{};
            request.cbSize = sizeof request;
            // The importer's machine picks the assembly's build: without it a
            // 64-bit process gets the amd64 common controls for a 32-bit
            // program.
            request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID;
            request.wProcessorArchitecture =
                machine == MACHINE_I386 ? PROCESSOR_ARCHITECTURE_INTEL : PROCESSOR_ARCHITECTURE_AMD64;
            request.lpSource = path.c_str();
            request.lpResourceName = MAKEINTRESOURCEW(resource);
            HANDLE context = CreateActCtxW(&request);
            if (context != INVALID_HANDLE_VALUE) return context;
        }
        return INVALID_HANDLE_VALUE;
    }

    std::map<std::string, std::size_t> numbers_;
    std::vector<HANDLE> contexts_;
};

// Wine builds an assembly's "*" architecture from the process's own and
// ignores the one asked for: a path into the other machine's build of a
// side-by-side store folder is turned to the importer's machine's build,
// where the store holds one.
std::string store_build_for(const std::string& path, std::uint16_t machine) {
    const char* wanted = machine == MACHINE_I386 ? "x86_" : "amd64_";
    const char* other = machine == MACHINE_I386 ? "amd64_" : "x86_";
    std::string lower = lower_ascii(path);
    std::size_t at = lower.find(std::string("\\winsxs\\") + other);
    if (at == std::string::npos) return path;
    at += 8;
    std::string turned = path.substr(0, at) + wanted + path.substr(at + std::strlen(other));
    return file_exists(nullptr, turned, machine) ? turned : path;
}

// A DLL that the importer's manifest redirects (common controls 6, a
// private assembly) is where the platform's search finds it while that
// context is active.
std::string side_by_side_found(HANDLE context, const std::string& dll, std::uint16_t machine);

// Each answer is kept for the run, by context: a DLL that many closures
// import asks each context once.
std::string side_by_side(void*, const std::string& importer, const std::string& shared, const std::string& dll,
                         std::uint16_t machine) {
    static ImporterContexts contexts;
    static std::map<std::pair<std::size_t, std::string>, std::string> answers;
    static std::mutex lock;
    std::lock_guard<std::mutex> held(lock);
    std::size_t context = contexts.of(importer, shared, machine);
    auto key = std::make_pair(context, lower_ascii(dll));
    auto known = answers.find(key);
    if (known != answers.end()) return known->second;
    std::string found = side_by_side_found(contexts.handle(context), dll, machine);
    answers.emplace(std::move(key), found);
    return found;
}

std::string side_by_side_found(HANDLE context, const std::string& dll, std::uint16_t machine) {
    if (context == INVALID_HANDLE_VALUE) return {};
    ULONG_PTR cookie = 0;
    if (!ActivateActCtx(context, &cookie)) return {};
    WideText name = wide_of(dll);
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof data;
    std::string found;
    if (FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name.c_str(), &data)) {
        wchar_t path[MAX_PATH];
        DWORD length = SearchPathW(nullptr, name.c_str(), nullptr, MAX_PATH, path, nullptr);
        if (length > 0 && length < MAX_PATH) found = store_build_for(wide_to_utf8(path, length), machine);
    }
    DeactivateActCtx(0, cookie);
    return found;
}

}  // namespace

ModulePort platform_module_port() {
    ModulePort port;
    port.file_exists = file_exists;
    port.map_file = map_file;
    port.known_dll = known_dll;
    port.side_by_side = side_by_side;
    port.folders = folders;
    port.api_sets = &process_api_set_map();
    // Wine's loader searches on past a DLL of the other machine; Windows'
    // stops at it. The port answers as the loader it runs on.
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    port.skip_other_machine = wine;
    return port;
}
