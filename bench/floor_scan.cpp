// The floor of a folder report: the least platform work that yields the
// facts of the tool's report lines, as the benchmark's yardstick.
//   floor_scan FOLDER EXTENSION        a line per file whose name ends in EXTENSION
//   floor_scan FOLDER EXTENSION walk   the walk alone (names compared, no file opened)
// The walk is one FindFirstFileExW listing per folder (basic information,
// large fetch). Per matching file: one CreateFileW, CreateFileMappingW and
// MapViewOfFile; the fixed version read from the view's resource directory;
// one export-name look-up of the module-info record; one line into a 64 KiB
// buffer of standard output. Both modes measure the processor clock as the
// tool's Windows info does in every run.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "files/module_info_record.h"
#include "files/module_view.h"
#include "sysinfo/processor_port.h"
#include "sysinfo/processor_windows.h"

namespace {

struct Totals {
    long files = 0;
    long matches = 0;
    long modules = 0;
    long versions = 0;
    long records = 0;
};

bool walk_only = false;

// The fixed version's two words behind "VS_VERSION_INFO" of a 32-bit block.
bool fixed_version(const std::uint8_t* block, std::size_t size, DWORD* ms, DWORD* ls) {
    constexpr std::size_t fixed_at = 40;
    if (size < fixed_at + 16) return false;
    DWORD signature = 0;
    std::memcpy(&signature, block + fixed_at, 4);
    if (signature != 0xFEEF04BDu) return false;
    std::memcpy(ms, block + fixed_at + 8, 4);
    std::memcpy(ls, block + fixed_at + 12, 4);
    return true;
}

void examine(const std::wstring& path, std::uint64_t size, Totals* totals) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char version[48] = "unknown";
    char record_text[24] = "unknown";
    HANDLE mapping = size > 0 ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr) : nullptr;
    if (mapping) {
        if (const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
            ++totals->modules;
            PeFile pe{static_cast<const std::uint8_t*>(view), static_cast<std::size_t>(size)};
            const std::uint8_t* block = nullptr;
            std::size_t block_size = 0;
            DWORD ms = 0, ls = 0;
            // Several languages leave the choice to the platform: the floor
            // takes no platform call for it and prints no version.
            if (find_version_resource(pe, &block, &block_size) == VersionLookup::found &&
                fixed_version(block, block_size, &ms, &ls)) {
                ++totals->versions;
                std::snprintf(version, sizeof version, "%lu.%lu.%lu.%lu", ms >> 16, ms & 0xFFFF, ls >> 16,
                              ls & 0xFFFF);
            }
            ModuleInfoRecord record;
            if (find_module_info_record(pe, &record) == RecordLookup::found) {
                ++totals->records;
                std::snprintf(record_text, sizeof record_text, "%08x", record.words[1]);
            }
            UnmapViewOfFile(view);
        }
        CloseHandle(mapping);
    }
    CloseHandle(file);
    char name[MAX_PATH * 4];
    int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), name, sizeof name - 1,
                                nullptr, nullptr);
    name[n > 0 ? n : 0] = '\0';
    std::printf("%-35s\t%s : %s\n", name, version, record_text);
}

bool ends_with(const wchar_t* name, const std::wstring& extension) {
    std::size_t n = std::wcslen(name);
    return n >= extension.size() && _wcsicmp(name + n - extension.size(), extension.c_str()) == 0;
}

// path is the folder on entry and on return; names are appended in place.
void walk(std::wstring& path, const std::wstring& extension, Totals* totals) {
    std::size_t folder_length = path.size();
    path += L"\\*";
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    path.resize(folder_length);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const wchar_t* name = data.cFileName;
        if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
        bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!folder) {
            ++totals->files;
            if (!ends_with(name, extension)) continue;
            ++totals->matches;
            if (walk_only) continue;
        }
        path += L'\\';
        path += name;
        if (folder)
            walk(path, extension, totals);
        else
            examine(path, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, totals);
        path.resize(folder_length);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: floor_scan FOLDER EXTENSION [walk]\n", stderr);
        return 2;
    }
    walk_only = argc > 3 && std::wcscmp(argv[3], L"walk") == 0;
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    const ProcessorPort& cpu = real_processor_port();
    std::int32_t mhz = has_time_stamp_counter(cpu) ? estimate_clock_mhz(cpu) : 0;
    Totals totals;
    std::wstring path = argv[1];
    walk(path, argv[2], &totals);
    std::printf("files %ld matches %ld modules %ld versions %ld records %ld clock %ld MHz\n", totals.files,
                totals.matches, totals.modules, totals.versions, totals.records, static_cast<long>(mhz));
    return 0;
}
