#pragma once

#include <windows.h>

#include <cwchar>
#include <memory>
#include <type_traits>

// Owners of the platform's handles, so that every path releases them.

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// CreateFile fails with INVALID_HANDLE_VALUE, not null: an owner of nothing then.
inline UniqueHandle own_file(HANDLE handle) {
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

struct ViewUnmapper {
    void operator()(const void* view) const { UnmapViewOfFile(view); }
};
using UniqueView = std::unique_ptr<const void, ViewUnmapper>;

// Pages of the platform's own: committed zeroed, and resident only once
// written or read.
struct PagesReleaser {
    void operator()(void* pages) const { VirtualFree(pages, 0, MEM_RELEASE); }
};
using UniquePages = std::unique_ptr<void, PagesReleaser>;

struct LibraryFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryFreer>;

// A function looked up rather than imported (absent on older systems, or in
// a library loaded only when needed); null when the module is null or lacks it.
template <typename Function>
Function platform_function(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Fills *function as platform_function does; false when it is null.
template <typename Function>
bool look_up_function(HMODULE module, const char* name, Function* function) {
    *function = platform_function<Function>(module, name);
    return *function != nullptr;
}

// A library of the system folder, loaded by its full path: never a copy of
// that name beside the program or in the folder it was started from. Null
// when it cannot be loaded.
inline HMODULE load_system_library(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    UINT length = GetSystemDirectoryW(path, MAX_PATH);
    std::size_t name_length = std::wcslen(name);
    if (length == 0 || length + 1 + name_length >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    std::wmemcpy(path + length + 1, name, name_length + 1);
    return LoadLibraryW(path);
}
