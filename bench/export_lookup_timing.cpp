// Times the export-table search for the module record on real modules: the
// average of 2,000 look-ups of each file named, in microseconds.
//   g++ -std=c++17 -O2 -Isrc/files -o build/export_lookup_timing \
//       bench/export_lookup_timing.cpp src/files/module_info_record.cpp
//   build/export_lookup_timing build/wineprefix/drive_c/windows/system32/kernel32.dll ...
// Build it once from each revision to compare them.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>
#include "module_info_record.h"
int main(int argc, char** argv) {
    for (int a = 1; a < argc; ++a) {
        std::ifstream in(argv[a], std::ios::binary);
        std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), {});
        ModuleInfoRecord r;
        int n = 2000, found = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i) found += find_module_info_record(PeFile{b.data(), b.size()}, &r) == RecordLookup::found;
        auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / n;
        std::printf("%-60s %8.2f us  found=%d\n", argv[a], us, found > 0);
    }
}
