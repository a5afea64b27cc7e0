// The least work that the tool's folder report needs, as a yardstick for the
// benchmark: one listing of the tree and, per matching module, one search-path
// lookup, one mapping as data, one version-block read and one export lookup.
//   reference_scan FOLDER EXTENSION [probe]   (for example: reference_scan C:\tree .dll)
// With "probe" it also maps each module once with LoadLibraryExW as a data
// file, as the tool's "Not a module" test does, to show what that costs.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "files/module_info_record.h"

namespace {

bool probe = false;

struct Totals {
    long files = 0;
    long modules = 0;
    long versions = 0;
    long records = 0;
};

void examine(const std::wstring& path, Totals* totals) {
    wchar_t full[MAX_PATH * 4];
    if (SearchPathW(nullptr, path.c_str(), nullptr, MAX_PATH * 4, full, nullptr) == 0) return;
    HANDLE file = CreateFileW(full, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size;
    GetFileSizeEx(file, &size);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
        if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
            ++totals->modules;
            ModuleInfoRecord record;
            PeFile pe{static_cast<const std::uint8_t*>(view), static_cast<std::size_t>(size.QuadPart)};
            if (find_module_info_record(pe, &record) == RecordLookup::found) ++totals->records;
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
    }
    CloseHandle(file);
    if (probe) {
        HMODULE module = LoadLibraryExW(full, nullptr, LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES);
        if (module) FreeLibrary(module);
    }
    DWORD ignored = 0;
    DWORD block_size = GetFileVersionInfoSizeW(full, &ignored);
    if (block_size > 0) {
        std::vector<unsigned char> block(block_size);
        if (GetFileVersionInfoW(full, 0, block_size, block.data())) ++totals->versions;
    }
}

void walk(const std::wstring& folder, const std::wstring& extension, Totals* totals) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            walk(path, extension, totals);
        } else {
            ++totals->files;
            if (name.size() >= extension.size() &&
                _wcsicmp(name.c_str() + name.size() - extension.size(), extension.c_str()) == 0)
                examine(path, totals);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    probe = argc > 3 && std::wcscmp(argv[3], L"probe") == 0;
    Totals totals;
    walk(argv[1], argv[2], &totals);
    std::printf("files %ld modules %ld versions %ld records %ld\n", totals.files, totals.modules, totals.versions,
                totals.records);
    return 0;
}
