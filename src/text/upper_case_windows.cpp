#include "upper_case.h"

#include <windows.h>

#include <string>

std::vector<WideChar> system_upper_case_table() {
    std::vector<WideChar> table(0x10000);
    for (std::size_t c = 0; c < table.size(); ++c) table[c] = static_cast<WideChar>(c);
    // Two runs, around the surrogates, which are no characters of their own.
    auto map_run = [&](std::size_t first, std::size_t last) {
        std::wstring source, upper;
        for (std::size_t c = first; c <= last; ++c) source += static_cast<wchar_t>(c);
        upper.assign(source.size(), L'\0');
        int n = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, source.c_str(), static_cast<int>(source.size()),
                             upper.data(), static_cast<int>(upper.size()));
        if (n == static_cast<int>(source.size())) {
            for (std::size_t i = 0; i < source.size(); ++i) table[first + i] = upper[i];
            return;
        }
        // A mapping that changed the length: one code unit at a time.
        for (std::size_t c = first; c <= last; ++c) {
            wchar_t in = static_cast<wchar_t>(c), out = 0;
            if (LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &in, 1, &out, 1) == 1) table[c] = out;
        }
    };
    map_run(1, 0xD7FF);
    map_run(0xE000, 0xFFFF);
    return table;
}
