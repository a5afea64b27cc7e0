// The report's wide-text formatting and the 8-bit/UTF-16 conversions on
// arbitrary text: the line around a wide text always survives.
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/text_codec.h"
#include "config/text_string.h"
#include "report/report_format.h"

namespace {

std::string format(const char* f, ...) {
    va_list args;
    va_start(args, f);
    std::string s = format_report_text(f, args);
    va_end(args);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<WideChar> wide(size / 2 + 1, 0);
    std::memcpy(wide.data(), data, size / 2 * 2);
    for (auto& unit : wide)
        if (unit == 0) unit = 'x';
    wide.back() = 0;
    std::string line = format("[%-35ls\t%s]", wide.data(), "tail");
    if (line.size() < 7 || line.compare(line.size() - 6, 6, "\ttail]") != 0) __builtin_trap();

    std::string narrow(reinterpret_cast<const char*>(data), size);
    narrow.erase(std::find(narrow.begin(), narrow.end(), '\0'), narrow.end());
    ScopedString<WideChar> w;
    wide_string_assign_text(w.get(), narrow.c_str());
    if (static_cast<std::size_t>(w.get()->length) != ansi_to_wide_count(narrow.c_str())) __builtin_trap();
    if (wide_string_compare_text(w.get(), narrow.c_str()) != 0) __builtin_trap();
    return 0;
}
