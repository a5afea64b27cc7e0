#pragma once

#include <cstdio>
#include <string>

// Standard output without the C runtime's text mode: on Windows it would
// make every "\n" of a field's own text "\r\n" as well. A no-op elsewhere.
void set_stdout_binary();

// Writes the text to standard output; false when it did not all go.
inline bool write_stdout(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}
