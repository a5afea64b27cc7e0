/*
 * Parses hand-written byte listings for the host tests: bytes_from_hex_file loads a whole file and
 * passes its text to bytes_from_hex_text, which walks it line by line and appends each byte to the
 * caller's vector. Bytes parsed before a failure stay in the vector.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Bytes written as text (see smbios_tables/README.md): two hexadecimal
// digits per byte, "text" for the bytes of a text, # for a remark. False,
// with the offending line in *error, for anything else.
inline bool bytes_from_hex_text(const std::string& text, std::vector<std::uint8_t>* bytes, std::string* error) {
    // Value of one hexadecimal digit in either case, or -1 for any other character.
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        for (std::size_t i = 0; i < line.size();) {
            char c = line[i];
            if (c == '#') break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
            } else if (c == '"') {
                // A text runs to the next quote on the same line and has no escapes; its bytes are
                // copied without a terminating zero, and a # inside it is kept as a byte.
                std::size_t end = line.find('"', i + 1);
                if (end == std::string::npos) {
                    *error = "line " + std::to_string(number) + " has an unclosed text: " + line;
                    return false;
                }
                bytes->insert(bytes->end(), line.begin() + static_cast<long>(i) + 1, line.begin() + static_cast<long>(end));
                i = end + 1;
            } else if (i + 1 < line.size() && digit(c) >= 0 && digit(line[i + 1]) >= 0) {
                // Two digits make one byte, the first the high half: "1F" gives 1 * 16 + 15 = 31.
                // A lone digit before a blank or the line's end fails.
                bytes->push_back(static_cast<std::uint8_t>(digit(c) * 16 + digit(line[i + 1])));
                i += 2;
            } else {
                *error = "line " + std::to_string(number) + ": " + line;
                return false;
            }
        }
    }
    return true;
}

inline bool bytes_from_hex_file(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error) {
    // Binary mode leaves any \r in the text, which the parser skips as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return bytes_from_hex_text(text.str(), bytes, error);
}
