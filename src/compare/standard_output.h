#pragma once

#include <cstdio>
#include <string>

// Standard output without the C runtime's text mode: on Windows it would
// make every "\n" of a field's own text "\r\n" as well. A no-op elsewhere.
void set_stdout_binary();

// Writes the text (UTF-8) to standard output; false when it did not all
// go. On Windows a console gets it as wide characters, which it shows
// whatever its code page; a pipe or a file gets the UTF-8 bytes.
bool write_stdout(const std::string& text);
