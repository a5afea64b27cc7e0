#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Texts of the platform's calls that first answer the room they need.

// For a call that answers the room it needs (terminator included) when
// given too little, and the characters written when it fits:
// GetEnvironmentVariableW, GetCurrentDirectoryW, GetShortPathNameW. Nothing
// when a call fails or the text grew between the two.
template <typename Fill>
std::optional<std::wstring> platform_text(Fill fill) {
    DWORD needed = fill(nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring text(needed, L'\0');
    DWORD written = fill(text.data(), needed);
    if (written == 0 || written >= needed) return std::nullopt;
    text.resize(written);
    return text;
}

// One of the computer's names; empty when the platform gives none.
inline std::wstring computer_name(COMPUTER_NAME_FORMAT format) {
    DWORD size = 0;
    GetComputerNameExW(format, nullptr, &size);
    if (size == 0) return {};
    std::wstring text(size, L'\0');
    if (!GetComputerNameExW(format, text.data(), &size)) return {};
    text.resize(size);
    return text;
}
