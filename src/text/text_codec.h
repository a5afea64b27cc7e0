#pragma once

#include <cstddef>
#include <string>

#include "wide_char.h"

// Conversion between the platform's 8-bit text and UTF-16.
//
// On Windows this is the system's ANSI code page, the same conversion that the
// platform's own A and W functions apply, so names read from the configuration,
// from directory listings or from the environment keep their meaning when they
// go through a W function. The host build has a Latin-1 stand-in for tests.

// Number of UTF-16 code units that `text` converts to (terminator excluded).
std::size_t ansi_to_wide_count(const char* text);

// Converts `text` into `out`, which holds `capacity` code units (terminator
// included). Returns the number of code units written before the terminator;
// text that does not fit is cut. `out` is always terminated when capacity > 0.
std::size_t ansi_to_wide(const char* text, WideChar* out, std::size_t capacity);

// The whole of `text` in UTF-16.
inline std::basic_string<WideChar> ansi_to_wide_text(const char* text) {
    std::basic_string<WideChar> wide(ansi_to_wide_count(text), WideChar(0));
    ansi_to_wide(text, wide.data(), wide.size() + 1);
    return wide;
}

// Converts `size` bytes of UTF-8 to UTF-16; a malformed sequence becomes
// U+FFFD.
std::basic_string<WideChar> utf8_to_wide(const char* text, std::size_t size);

// Converts `units` code units of `text` to 8-bit text; a character that the
// code page lacks becomes "?". Never fails short of memory.
std::string wide_to_ansi(const WideChar* text, std::size_t units);
