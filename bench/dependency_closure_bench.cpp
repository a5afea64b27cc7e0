// The import closure's cost (bench/dependency_closure.sh): the 20 largest
// programs of the system folder, resolved as the Dependency info section
// resolves them (one module cache for all), against a floor that maps each
// unique module of those closures once and reads its import and export
// tables, nothing more. Prints the milliseconds of the timed work alone, the
// unique modules and the files mapped, and for the closure the time of the
// same closures again over the run's filled cache (no file read).
//   dependency_closure_bench.exe closure|floor|no-sxs|no-known
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "files/file_queries_windows.h"
#include "modules/dependency_closure.h"
#include "modules/export_table.h"
#include "modules/import_table.h"
#include "modules/module_names.h"
#include "modules/module_port_windows.h"
#include "text/text_codec.h"
#include "text/utf8.h"

namespace {

// The largest .exe files of the system folder, by size.
std::vector<std::string> largest_programs(std::size_t count) {
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    std::wstring folder(system, length);
    std::vector<std::pair<unsigned long long, std::wstring>> found;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*.exe").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return {};
    do {
        unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        found.emplace_back(size, folder + L"\\" + data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> programs;
    for (std::size_t i = 0; i < found.size() && i < count; ++i)
        programs.push_back(wide_to_utf8(found[i].second.c_str(), found[i].second.size()));
    return programs;
}

double now_ms() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::size_t unique_paths(const ModuleCache& cache) {
    std::set<std::string> paths;
    for (const auto& entry : cache.modules) paths.insert(entry.first.substr(entry.first.find('|') + 1));
    return paths.size();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    bool floor = argc > 1 && std::wcscmp(argv[1], L"floor") == 0;
    std::vector<std::string> programs = largest_programs(20);
    ModulePort port = platform_module_port();
    process_api_set_map();  // read once by both, outside the timing
    // "no-sxs" and "no-known": the closure without the side-by-side or the
    // known-DLL look-up, to tell where its time goes.
    if (argc > 1 && std::wcscmp(argv[1], L"no-sxs") == 0) port.side_by_side = nullptr;
    if (argc > 1 && std::wcscmp(argv[1], L"no-known") == 0) port.known_dll = nullptr;
    if (!floor) {
        double start = now_ms();
        ModuleCache cache;
        std::size_t modules = 0;
        for (const std::string& program : programs) modules += resolve_dependency_closure(program, port, &cache).modules.size();
        double took = now_ms() - start;
        // The same closures again over the filled cache: the resolver's own
        // work, with no file read.
        double again_start = now_ms();
        for (const std::string& program : programs) resolve_dependency_closure(program, port, &cache);
        double again = now_ms() - again_start;
        std::printf("closure %.1f ms, %zu programs, %zu modules in their closures, %zu unique files, %zu mapped;"
                    " again with every file read: %.1f ms\n",
                    took, programs.size(), modules, unique_paths(cache), cache.mappings, again);
        return 0;
    }
    // The modules the closures reach, found untimed; then the floor's work.
    std::vector<std::pair<std::string, std::uint16_t>> files;
    {
        ModuleCache cache;
        std::set<std::string> seen;
        for (const std::string& program : programs)
            for (const ResolvedModule& m : resolve_dependency_closure(program, port, &cache).modules)
                if (seen.insert(lower_ascii(m.path)).second) files.emplace_back(m.path, m.machine);
    }
    double start = now_ms();
    std::size_t imports = 0, exports = 0;
    for (const auto& [path, machine] : files) {
        std::basic_string<WideChar> wide = utf8_to_wide(path.data(), path.size());
        (void)machine;  // the 64-bit build reads every file as its own machine's
        MappedFile file(wide.c_str());
        if (!file.pe().bytes) continue;
        imports += read_import_table(file.pe()).modules.size();
        exports += read_export_table(file.pe()).functions.size();
    }
    double took = now_ms() - start;
    std::printf("floor %.1f ms, %zu unique files mapped, %zu imported DLLs, %zu exports\n", took, files.size(), imports,
                exports);
    return 0;
}
