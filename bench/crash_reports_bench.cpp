// Reads the report stores under one folder, as the crash reader reads the
// machine's, and prints what it kept and how long the reading took:
//   crash_reports_bench FOLDER with|without|list [LIMIT]
// "without" reads nothing, for the program's own peak memory beside it;
// "list" lists the report folders and opens no file, for the share of the
// listing alone. The
// folder stands for the program data folder: its Microsoft\Windows\WER
// archive and queue are read, the user's stores not at all.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "crash_reports/crash_report_scan.h"

namespace {

std::wstring bench_folder;

WideText bench_data_folder(bool user) { return user ? WideText() : bench_folder; }

FileRead no_file(const WideText&, std::size_t, std::string* bytes) {
    bytes->clear();
    return FileRead::missing;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_reports_bench FOLDER with|without|list [LIMIT]\n");
        return 2;
    }
    bench_folder = argv[1];
    bool list_only = std::wcscmp(argv[2], L"list") == 0;
    if (std::wcscmp(argv[2], L"with") != 0 && !list_only) return 0;
    CrashReportPort port = real_crash_report_port();
    port.data_folder = bench_data_folder;
    if (list_only) port.read_file = no_file;
    CrashReportQuery query;
    if (argc > 3) query.limit = static_cast<std::size_t>(std::wcstoul(argv[3], nullptr, 10));
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    CrashReportList list = gather_crash_reports(port, query);
    QueryPerformanceCounter(&end);
    std::size_t modules = 0;
    for (const CrashReport& report : list.reports) modules += report.loaded_modules.size();
    std::printf("kept %zu (more %zu), damaged %zu (more %zu), %zu modules kept, %.0f ms\n", list.reports.size(),
                list.more_reports, list.damaged.size(), list.more_damaged, modules,
                1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart));
    return 0;
}
