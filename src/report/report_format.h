#pragma once

#include <cstdarg>
#include <string>

#include "../text/wide_char.h"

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

// A value that comes from the machine (a registry text, a device or driver
// property, a version-resource string, a certificate's name) as it stands
// on a report line: in the code page as %ls converts it, with every control
// character (below U+0020, and DEL) shown as "?". A line break in a value
// can then neither cut its line nor forge a line of its own. Ends at the
// first terminator; a null text is empty.
std::string report_value_text(const WideChar* text);
inline std::string report_value_text(const std::basic_string<WideChar>& text) {
    return report_value_text(text.c_str());
}
