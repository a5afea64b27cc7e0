#include <windows.h>

#include "environment.h"

std::optional<std::string> expand_environment(const char* text) {
    // The size asked for counts characters on Wine, not bytes: in a
    // double-byte code page the text may need up to twice as many bytes, and
    // a buffer of the counted size gets the text cut and unterminated.
    DWORD needed = ExpandEnvironmentStringsA(text, nullptr, 0);
    std::string expanded(2 * static_cast<std::size_t>(needed) + 2, '\0');
    DWORD written = ExpandEnvironmentStringsA(text, expanded.data(), static_cast<DWORD>(expanded.size()));
    std::size_t end = expanded.find('\0');
    if (needed == 0 || written == 0 || written > expanded.size() || end == std::string::npos) return std::nullopt;
    expanded.resize(end);
    return expanded;
}
