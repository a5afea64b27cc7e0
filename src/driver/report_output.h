#pragma once

#include <cstdint>
#include <cstdio>

// The streams that every report line is written to: the result file first,
// then the console. Owns nothing.
struct ReportSinks {
    std::int32_t current = 0;
    std::int32_t count = 0;
    std::FILE** streams = nullptr;
};

extern ReportSinks report_sinks;

// Writes the printf-style text to every stream of report_sinks, in order.
// "%ls" takes a const WideChar* (see report_format.h).
void report_print(const char* format, ...);

// The console pause that ends a run: prompt on standard output only, one key,
// prompt blanked out.
void wait_for_key();
