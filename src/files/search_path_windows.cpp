#include <cstdlib>
#include <new>

#include "file_queries_windows.h"

// Most paths fit a MAX_PATH buffer, so one search usually does; a longer
// one is searched again with the size the first search asked for.
std::optional<WideText> find_on_search_path(const WideChar* name) {
    WideText path(MAX_PATH, L'\0');
    DWORD length = SearchPathW(nullptr, name, nullptr, MAX_PATH, path.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length >= MAX_PATH) {
        path.assign(length, L'\0');
        DWORD written = SearchPathW(nullptr, name, nullptr, length, path.data(), nullptr);
        if (written == 0 || written >= length) return std::nullopt;
        length = written;
    }
    path.resize(length);
    return path;
}

void resolve_on_search_path(WideChar** text_ref) {
    if (!text_ref || !*text_ref) return;
    try {
        std::optional<WideText> path = find_on_search_path(*text_ref);
        if (!path) return;
        WideChar* copy = malloc_copy(*path);
        if (!copy) return;  // keep the name as it is
        std::free(*text_ref);
        *text_ref = copy;
    } catch (const std::bad_alloc&) {
        // Keep the name as it is.
    }
}
