// The floor of a folder report: the least platform work that yields the
// facts of the tool's report lines, as the benchmark's yardstick.
//   floor_scan FOLDER EXTENSION        a line per file whose name ends in EXTENSION
//   floor_scan FOLDER EXTENSION walk   the walk alone (names compared, no file opened)
//   floor_scan FOLDER EXTENSION checked   the floor plus the steps a report
//     line cannot do without: the search that says the file is found, the
//     size asked of the open file (the listing's may be stale, and a view
//     read past its end faults), the platform's version call where the
//     resource has several languages (it picks the language), and the line
//     written to a second, buffered file (the report beside the console)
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
#include "support/windows_handles.h"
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
bool checked = false;
std::FILE* second_sink = nullptr;

// version.dll on first use, from the system folder, as the tool loads it.
struct VersionCalls {
    decltype(&GetFileVersionInfoW) info = nullptr;
    decltype(&VerQueryValueW) query = nullptr;
};
const VersionCalls& version_calls() {
    static const VersionCalls calls = [] {
        VersionCalls c;
        HMODULE module = load_system_library(L"version.dll");
        look_up_function(module, "GetFileVersionInfoW", &c.info);
        look_up_function(module, "VerQueryValueW", &c.query);
        return c;
    }();
    return calls;
}

// The fixed version through the platform's call, for a resource whose
// language the platform picks.
bool platform_fixed_version(const std::wstring& path, DWORD* ms, DWORD* ls) {
    static std::uint8_t buffer[4 * 65536];
    const VersionCalls& calls = version_calls();
    if (!calls.info || !calls.query || !calls.info(path.c_str(), 0, sizeof buffer, buffer)) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!calls.query(buffer, L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed) return false;
    *ms = fixed->dwFileVersionMS;
    *ls = fixed->dwFileVersionLS;
    return true;
}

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
    if (checked) {
        wchar_t found[MAX_PATH * 4];
        if (SearchPathW(nullptr, path.c_str(), nullptr, MAX_PATH * 4, found, nullptr) == 0) return;
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    if (checked) {
        LARGE_INTEGER open_size;
        size = GetFileSizeEx(file, &open_size) ? static_cast<std::uint64_t>(open_size.QuadPart) : 0;
    }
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
            VersionLookup lookup = find_version_resource(pe, &block, &block_size);
            bool known = lookup == VersionLookup::found ? fixed_version(block, block_size, &ms, &ls)
                         : checked && lookup == VersionLookup::unsure ? platform_fixed_version(path, &ms, &ls)
                                                                      : false;
            if (known) {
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
    if (second_sink) std::fprintf(second_sink, "%-35s\t%s : %s\r\n", name, version, record_text);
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
        std::fputs("usage: floor_scan FOLDER EXTENSION [walk|checked]\n", stderr);
        return 2;
    }
    walk_only = argc > 3 && std::wcscmp(argv[3], L"walk") == 0;
    checked = argc > 3 && std::wcscmp(argv[3], L"checked") == 0;
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    if (checked) {
        second_sink = _wfopen(L"floor_report.txt", L"wb");
        if (second_sink) std::setvbuf(second_sink, nullptr, _IOFBF, 1 << 16);
    }
    const ProcessorPort& cpu = real_processor_port();
    std::int32_t mhz = has_time_stamp_counter(cpu) ? estimate_clock_mhz(cpu) : 0;
    Totals totals;
    std::wstring path = argv[1];
    walk(path, argv[2], &totals);
    std::printf("files %ld matches %ld modules %ld versions %ld records %ld clock %ld MHz\n", totals.files,
                totals.matches, totals.modules, totals.versions, totals.records, static_cast<long>(mhz));
    if (second_sink) std::fclose(second_sink);
    return 0;
}
