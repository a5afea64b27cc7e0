#pragma once

#include <cstdarg>
#include <string>

// Formats a printf-style report text into 8-bit text.
//
// Narrow conversions behave as printf's. A wide text (%ls, with optional
// flags, width and precision) is converted to the system's 8-bit code page,
// with "?" for a character the code page lacks; its width and precision count
// characters, so a line stays whole and its columns stay where they belong in
// both programs, whatever the text holds.
std::string format_report_text(const char* format, std::va_list args);

// The same with the values given directly: a piece of report text that is
// printed later, or put together with others first.
std::string report_text(const char* format, ...);
