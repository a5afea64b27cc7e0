#include "path_normalize.h"

std::string normalize_separators_and_dots(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    std::string out;
    out.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        // From the second character on, a "\" followed by another goes.
        if (i > 0 && path[i] == '\\' && i + 1 < path.size() && path[i + 1] == '\\') continue;
        out += path[i];
    }
    std::string result;
    result.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '.' && i + 2 < out.size() && out[i + 1] == '.' && out[i + 2] == '.') continue;
        result += out[i];
    }
    return result;
}

bool same_directory(const char* a, const char* b) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (lower(*a) != lower(*b)) return false;
    return *a == *b;
}
