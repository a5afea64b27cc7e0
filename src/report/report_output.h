#pragma once

#include <cstdint>
#include <cstdio>

// The streams that every report line is written to: the result file first,
// then the console. Owns nothing.
struct ReportSinks {
    std::int32_t current = 0;
    std::int32_t count = 0;
    std::FILE** streams = nullptr;
    // errno of the first write to streams[0], the result file, that failed;
    // 0 while every write went through. Once set, the file gets no more text
    // (a report with a hole in it would read as whole), the console does.
    int file_error = 0;
};

extern ReportSinks report_sinks;

// Set when standard output is a console: each piece of the report is then
// shown as soon as it is written. Into a pipe or a file the pieces are
// written in larger blocks.
extern bool report_console_flush;

// Writes the printf-style text to every stream of report_sinks, in order.
// "%ls" takes a const WideChar* (see report_format.h).
void report_print(const char* format, ...);

