#include <windows.h>

#include "environment.h"
#include "text_codec.h"

namespace {

// The platform expands through a counted UTF-16 string, which holds at most
// 32,767 characters with its terminator; Windows documents 32K as the
// limit of both buffers. Wine 8 reads an unset pointer for a longer source
// and ends the process.
constexpr std::size_t longest_expansion = 32766;

}  // namespace

std::optional<std::wstring> expand_environment(const std::wstring& text) {
    if (text.size() > longest_expansion || text.find(L'\0') != std::wstring::npos) return std::nullopt;
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (needed == 0 || needed > longest_expansion + 1) return std::nullopt;
    std::wstring expanded(needed, L'\0');
    DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed);
    // A variable that grew between the two calls: the text as written.
    if (written == 0 || written > needed) return std::nullopt;
    expanded.resize(written - 1);
    return expanded;
}

std::optional<std::string> expand_environment(const char* text) {
    std::optional<std::wstring> expanded = expand_environment(ansi_to_wide_text(text));
    if (!expanded) return std::nullopt;
    return wide_to_ansi(expanded->data(), expanded->size());
}
