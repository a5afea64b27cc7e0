/*
 * Formats each report line once and writes it to every sink in order; sink 0 is the result file,
 * whose first write failure is recorded and which is skipped from then on.
 */
#include "report_output.h"

#include <cerrno>
#include <cstdarg>
#include <string>

#include "report_format.h"

ReportSinks report_sinks;
bool report_console_flush = false;

void report_print(const char* format, ...) {
    report_sinks.current = 0;
    if (report_sinks.count <= 0) return;
    std::va_list args;
    va_start(args, format);
    std::string text = format_report_text(format, args);
    va_end(args);
    for (; report_sinks.current < report_sinks.count; ++report_sinks.current) {
        std::FILE* stream = report_sinks.streams[report_sinks.current];
        bool result_file = report_sinks.current == 0;
        if (result_file && report_sinks.file_error != 0) continue;
        errno = 0;
        std::size_t written = std::fwrite(text.data(), 1, text.size(), stream);
        if (result_file && (written != text.size() || std::ferror(stream)))
            report_sinks.file_error = errno != 0 ? errno : EIO;
        if (report_console_flush && stream == stdout) std::fflush(stream);
    }
}
