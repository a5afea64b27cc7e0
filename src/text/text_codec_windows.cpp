// The system's ANSI code page through the platform's own conversion.
#include "text_codec.h"

#include <windows.h>

#include <climits>

std::size_t ansi_to_wide_count(const char* text) {
    if (!text || !*text) return 0;
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    return n > 0 ? static_cast<std::size_t>(n - 1) : 0;
}

std::size_t ansi_to_wide(const char* text, WideChar* out, std::size_t capacity) {
    if (capacity == 0) return 0;
    out[0] = 0;
    if (!text || !*text) return 0;
    int room = capacity > INT_MAX ? INT_MAX : static_cast<int>(capacity);
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, out, room);
    if (n > 0) return static_cast<std::size_t>(n - 1);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        out[0] = 0;
        return 0;
    }
    // Too long for the buffer: the platform wrote nothing it guarantees, so
    // convert the whole text once and keep the head that fits.
    std::size_t whole = ansi_to_wide_count(text);
    std::wstring all(whole + 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, all.data(), static_cast<int>(all.size()));
    std::size_t kept = capacity - 1;
    all.copy(out, kept);
    out[kept] = 0;
    return kept;
}

namespace {

bool is_pair(const WideChar* text, std::size_t i, std::size_t units) {
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
}

// No system code page but UTF-8 holds a character beyond U+FFFF, and the
// platform would give such a character two "?" (Wine does): one character,
// one "?", as the report's columns count it.
std::wstring pairs_as_one_unit(const WideChar* text, std::size_t units) {
    std::wstring one;
    one.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        if (is_pair(text, i, units)) {
            one += L'?';
            ++i;
        } else {
            one += text[i];
        }
    }
    return one;
}

}  // namespace

std::string wide_to_ansi(const WideChar* text, std::size_t units) {
    if (units == 0) return {};
    // The UTF-8 code page takes no replacement character and needs none:
    // every character has a UTF-8 form.
    bool utf8 = GetACP() == CP_UTF8;
    std::wstring single;
    for (std::size_t i = 0; !utf8 && i + 1 < units; ++i) {
        if (!is_pair(text, i, units)) continue;
        single = pairs_as_one_unit(text, units);
        text = single.data();
        units = single.size();
        break;
    }
    int count = units > INT_MAX ? INT_MAX : static_cast<int>(units);
    DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* replacement = utf8 ? nullptr : "?";
    int n = WideCharToMultiByte(CP_ACP, flags, text, count, nullptr, 0, replacement, nullptr);
    if (n <= 0) return std::string(units, '?');
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, flags, text, count, out.data(), n, replacement, nullptr);
    return out;
}

std::basic_string<WideChar> utf8_to_wide(const char* text, std::size_t size) {
    if (size == 0) return {};
    int count = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    int n = MultiByteToWideChar(CP_UTF8, 0, text, count, nullptr, 0);
    if (n <= 0) return {};
    std::basic_string<WideChar> out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, count, out.data(), n);
    return out;
}
