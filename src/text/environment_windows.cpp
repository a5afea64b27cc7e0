#include <windows.h>

#include <cstring>
#include <cwchar>

#include "environment.h"

namespace {

// The platform expands through a counted UTF-16 string, which holds at most
// 32,767 characters with its terminator; Windows documents 32K as the
// limit of both buffers. Wine 8 reads an unset pointer for a longer source
// and ends the process. A byte is at least one character, so counting bytes
// never lets a text past the limit.
constexpr std::size_t longest_expansion = 32766;

}  // namespace

std::optional<std::string> expand_environment(const char* text) {
    if (std::strlen(text) > longest_expansion) return std::nullopt;
    // The size asked for counts characters on Wine, not bytes: in a
    // double-byte code page the text may need up to twice as many bytes, and
    // a buffer of the counted size gets the text cut and unterminated.
    DWORD needed = ExpandEnvironmentStringsA(text, nullptr, 0);
    if (needed == 0 || needed > longest_expansion + 1) return std::nullopt;
    std::string expanded(2 * static_cast<std::size_t>(needed) + 2, '\0');
    DWORD written = ExpandEnvironmentStringsA(text, expanded.data(), static_cast<DWORD>(expanded.size()));
    std::size_t end = expanded.find('\0');
    if (written == 0 || written > expanded.size() || end == std::string::npos) return std::nullopt;
    expanded.resize(end);
    return expanded;
}

std::optional<std::wstring> expand_environment(const wchar_t* text) {
    if (std::wcslen(text) > longest_expansion) return std::nullopt;
    DWORD needed = ExpandEnvironmentStringsW(text, nullptr, 0);
    if (needed == 0 || needed > longest_expansion + 1) return std::nullopt;
    std::wstring expanded(needed, L'\0');
    DWORD written = ExpandEnvironmentStringsW(text, expanded.data(), needed);
    std::size_t end = expanded.find(L'\0');
    if (written == 0 || written > needed || end == std::wstring::npos) return std::nullopt;
    expanded.resize(end);
    return expanded;
}
