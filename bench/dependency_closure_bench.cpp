// The import closure's cost (bench/dependency_closure.sh): the 20 largest
// programs of the system folder, resolved as the Dependency info section
// resolves them (one module cache for all), against a floor that maps each
// unique module of those closures once and reads its import and export
// tables, nothing more. Prints the milliseconds of the timed work alone, the
// unique modules and the files mapped (a closure run lists the modules in a
// file that the floor reads, so that no closure runs in the floor's process), and for the closure the time of the
// same closures again over the run's filled cache (no file read); "split"
// times the port's calls in both passes.
//   dependency_closure_bench.exe closure|no-sxs|no-known|split [LIST]   (writes the modules to LIST)
//   dependency_closure_bench.exe floor LIST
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
#include "modules/api_set_map_windows.h"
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

// "split": the closure with each of the port's calls timed, to tell the
// platform's share from the resolver's.
struct PortTimes {
    ModulePort real;
    double exists = 0, map = 0, known = 0, folders = 0, side_by_side = 0;
    std::size_t exists_calls = 0, known_calls = 0, side_by_side_calls = 0;
};
PortTimes port_times;

template <typename Call>
auto timed(double* total, Call call) {
    double start = now_ms();
    auto result = call();
    *total += now_ms() - start;
    return result;
}

ModulePort timed_port(const ModulePort& real) {
    port_times.real = real;
    ModulePort port = real;
    port.file_exists = [](void* c, const std::string& path, std::uint16_t machine) {
        ++port_times.exists_calls;
        return timed(&port_times.exists, [&] { return port_times.real.file_exists(c, path, machine); });
    };
    port.map_file = [](void* c, const std::string& path, std::uint16_t machine, FileBytesUse use, void* use_context) {
        return timed(&port_times.map, [&] { return port_times.real.map_file(c, path, machine, use, use_context); });
    };
    port.known_dll = [](void* c, const std::string& name, std::uint16_t machine) {
        ++port_times.known_calls;
        return timed(&port_times.known, [&] { return port_times.real.known_dll(c, name, machine); });
    };
    port.folders = [](void* c, std::uint16_t machine) {
        return timed(&port_times.folders, [&] { return port_times.real.folders(c, machine); });
    };
    port.side_by_side = [](void* c, const std::string& importer, const std::string& shared, const std::string& dll,
                           std::uint16_t machine) {
        ++port_times.side_by_side_calls;
        return timed(&port_times.side_by_side,
                     [&] { return port_times.real.side_by_side(c, importer, shared, dll, machine); });
    };
    return port;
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
    bool split = argc > 1 && std::wcscmp(argv[1], L"split") == 0;
    if (split) port = timed_port(port);
    if (!floor) {
        double start = now_ms();
        ModuleCache cache;
        std::size_t modules = 0;
        for (const std::string& program : programs) modules += resolve_dependency_closure(program, port, &cache).modules.size();
        double took = now_ms() - start;
        // The same closures again over the filled cache: the resolver's own
        // work, with no file read.
        PortTimes first_pass = port_times;
        port_times = PortTimes{first_pass.real};
        double again_start = now_ms();
        for (const std::string& program : programs) resolve_dependency_closure(program, port, &cache);
        double again = now_ms() - again_start;
        std::printf("closure %.1f ms, %zu programs, %zu modules in their closures, %zu unique files, %zu mapped;"
                    " again with every file read: %.1f ms\n",
                    took, programs.size(), modules, unique_paths(cache), cache.mappings, again);
        // The unique modules, one UTF-8 path a line, for the floor.
        if (argc > 2) {
            std::set<std::string> seen;
            std::FILE* list = _wfopen(argv[2], L"wb");
            for (const auto& entry : cache.modules) {
                std::string path = entry.first.substr(entry.first.find('|') + 1);
                if (list && entry.second.readable && seen.insert(path).second) std::fprintf(list, "%s\n", path.c_str());
            }
            if (list) std::fclose(list);
        }
        if (split) {
            auto print = [](const char* pass, const PortTimes& t) {
                std::printf("port, %s: map %.1f ms, exists %.1f ms (%zu), known DLL %.1f ms (%zu), folders %.1f ms,"
                            " side-by-side %.1f ms (%zu)\n",
                            pass, t.map, t.exists, t.exists_calls, t.known, t.known_calls, t.folders, t.side_by_side,
                            t.side_by_side_calls);
            };
            print("closure", first_pass);
            print("again", port_times);
        }
        return 0;
    }
    // The modules the closures reach, as a closure run listed them: found
    // in this process, they would leave its heap grown and its caches warm
    // for the floor.
    std::vector<std::string> files;
    if (argc > 2) {
        std::FILE* list = _wfopen(argv[2], L"rb");
        char line[4096];
        while (list && std::fgets(line, sizeof line, list)) {
            std::string path(line);
            while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
            if (!path.empty()) files.push_back(path);
        }
        if (list) std::fclose(list);
    }
    double start = now_ms();
    std::size_t imports = 0, exports = 0;
    for (const std::string& path : files) {
        std::basic_string<WideChar> wide = utf8_to_wide(path.data(), path.size());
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
