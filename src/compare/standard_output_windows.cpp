#include "standard_output.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "../text/text_codec.h"

namespace {

// The console's own handle, or null when standard output goes elsewhere.
HANDLE stdout_console() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return out != INVALID_HANDLE_VALUE && out && GetConsoleMode(out, &mode) ? out : nullptr;
}

bool write_console(HANDLE console, const std::string& text) {
    std::wstring wide = utf8_to_wide(text.data(), text.size());
    // Older consoles refuse one large write; a pair of surrogates stays in one piece.
    constexpr std::size_t PIECE = 8192;
    for (std::size_t at = 0; at < wide.size();) {
        std::size_t n = std::min(PIECE, wide.size() - at);
        if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] <= 0xDBFF) --n;
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(n), &written, nullptr) || written == 0)
            return false;
        at += written;
    }
    return true;
}

}  // namespace

void set_stdout_binary() { _setmode(_fileno(stdout), _O_BINARY); }

bool write_stdout(const std::string& text) {
    static HANDLE console = stdout_console();
    if (!console) return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // What the C runtime holds goes first, so the lines keep their order.
    return std::fflush(stdout) == 0 && write_console(console, text);
}
