#pragma once

#include <string>

// DLL names and paths compare as the platform's file system does: without
// regard to case (ASCII letters; DLL names beyond ASCII are rare enough).
inline std::string lower_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The file name of a path (after its last '\' or '/').
inline std::string file_name_of(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path, without its trailing separator.
inline std::string folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
