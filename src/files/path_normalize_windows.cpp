#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "path_normalize.h"

bool is_system_lead_byte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

bool normalize_path(const char* src, char** out) {
    if (!out) return false;
    *out = nullptr;
    const char* text = src ? src : "";
    // The size asked for counts characters on Wine, not bytes: in a
    // double-byte code page the text may need up to twice as many bytes, and
    // a buffer of the counted size gets the text cut and unterminated.
    DWORD needed = ExpandEnvironmentStringsA(text, nullptr, 0);
    std::size_t room = 2 * static_cast<std::size_t>(needed) + 2;
    char* expanded = static_cast<char*>(std::calloc(room, 1));
    if (!expanded) return false;
    DWORD written = ExpandEnvironmentStringsA(text, expanded, static_cast<DWORD>(room));
    bool terminated = std::memchr(expanded, '\0', room) != nullptr;
    if (written == 0 || written > room || !terminated) {
        // The environment changed between the two calls, or expansion failed:
        // the text as written is the sound fallback.
        std::free(expanded);
        expanded = static_cast<char*>(std::malloc(std::strlen(text) + 1));
        if (!expanded) return false;
        std::strcpy(expanded, text);
    }
    std::string normalized = normalize_separators_and_dots(expanded, is_system_lead_byte);
    void* shrunk = std::realloc(expanded, normalized.size() + 1);
    if (!shrunk) {
        std::free(expanded);
        return false;
    }
    *out = static_cast<char*>(shrunk);
    std::memcpy(*out, normalized.c_str(), normalized.size() + 1);
    return true;
}
