#include <windows.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "../text/environment.h"
#include "path_normalize.h"

// The code page is fixed for the life of the process: its lead bytes are
// asked for once, not once per byte of every path and name.
bool is_system_lead_byte(unsigned char byte) {
    static const std::array<bool, 256> lead = [] {
        std::array<bool, 256> table{};
        for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = IsDBCSLeadByte(static_cast<BYTE>(b)) != FALSE;
        return table;
    }();
    return lead[byte];
}

std::optional<WideText> normalize_path(const WideText& src) {
    try {
        // When expansion fails or the environment changes between its two
        // calls, the text as written is the sound fallback.
        std::optional<WideText> expanded = expand_environment(src);
        return normalize_separators_and_dots(expanded ? *expanded : src);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

bool normalize_path(const char* src, char** out) {
    if (!out) return false;
    *out = nullptr;
    const char* text = src ? src : "";
    try {
        std::string expanded = expand_environment(text).value_or(text);
        std::string normalized = normalize_separators_and_dots(expanded, is_system_lead_byte);
        *out = static_cast<char*>(std::malloc(normalized.size() + 1));
        if (!*out) return false;
        std::memcpy(*out, normalized.c_str(), normalized.size() + 1);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
