// Code pages through the platform's own conversion, as wzinfo writes them
// (text_codec_windows.cpp) but for a code page named by the report.
#include "code_page.h"

#include <windows.h>

#include <climits>

#include "utf8.h"

namespace {

constexpr unsigned FALLBACK_CODE_PAGE = 1252;

unsigned usable(unsigned code_page) { return code_page_known(code_page) ? code_page : FALLBACK_CODE_PAGE; }

int clamp(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

std::wstring to_wide(unsigned code_page, std::string_view bytes) {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(code_page, 0, bytes.data(), clamp(bytes.size()), nullptr, 0);
    if (n <= 0) return std::wstring(bytes.size(), L'\xFFFD');
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), clamp(bytes.size()), wide.data(), n);
    return wide;
}

bool is_pair(const std::wstring& text, std::size_t i) {
    return text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
           text[i + 1] <= 0xDFFF;
}

}  // namespace

bool code_page_known(unsigned code_page) { return code_page <= 0xFFFF && IsValidCodePage(code_page); }

std::string decode_code_page(unsigned code_page, std::string_view bytes) {
    return wide_to_utf8(to_wide(usable(code_page), bytes));
}

std::string utf8_as_code_page_writes(unsigned code_page, std::string_view utf8) {
    if (code_page == CP_UTF8 || utf8.empty()) return std::string(utf8);
    code_page = usable(code_page);
    std::wstring wide = to_wide(CP_UTF8, utf8), single;
    // As the report's writer does: a character beyond U+FFFF is one "?".
    single.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        if (is_pair(wide, i)) {
            single += L'?';
            ++i;
        } else {
            single += wide[i];
        }
    }
    int units = clamp(single.size());
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int n = WideCharToMultiByte(code_page, flags, single.data(), units, nullptr, 0, "?", nullptr);
    if (n <= 0) {
        // Code pages such as the ISO-2022 ones take neither the flag nor a default character.
        flags = 0;
        n = WideCharToMultiByte(code_page, 0, single.data(), units, nullptr, 0, nullptr, nullptr);
    }
    if (n <= 0) return std::string(utf8);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(code_page, flags, single.data(), units, bytes.data(), n, flags ? "?" : nullptr, nullptr);
    return decode_code_page(code_page, bytes);
}
