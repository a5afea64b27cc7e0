#include "path_normalize.h"

#include <vector>

namespace {

// The text cut into characters: one byte, or a lead byte and its trail byte
// in a double-byte code page. A trail byte can have the value of "\" (0x5C)
// or of a letter, and must not be taken for one.
std::vector<std::string> characters_of(const std::string& text, LeadBytePredicate is_lead_byte) {
    std::vector<std::string> chars;
    chars.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_lead_byte && is_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            chars.push_back(text.substr(i, 2));
            ++i;
        } else {
            chars.push_back(text.substr(i, 1));
        }
    }
    return chars;
}

}  // namespace

std::string normalize_separators_and_dots(const std::string& path, LeadBytePredicate is_lead_byte) {
    std::vector<std::string> chars = characters_of(path, is_lead_byte);
    for (auto& c : chars)
        if (c == "/") c = "\\";
    std::vector<std::string> single;
    single.reserve(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // From the second character on, a "\" followed by another goes.
        if (i > 0 && chars[i] == "\\" && i + 1 < chars.size() && chars[i + 1] == "\\") continue;
        single.push_back(chars[i]);
    }
    std::string result;
    result.reserve(path.size());
    for (std::size_t i = 0; i < single.size(); ++i) {
        if (single[i] == "." && i + 2 < single.size() && single[i + 1] == "." && single[i + 2] == ".") continue;
        result += single[i];
    }
    return result;
}

bool same_directory(const char* a, const char* b, LeadBytePredicate is_lead_byte) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    while (*a != '\0' && *b != '\0') {
        bool lead_a = is_lead_byte && is_lead_byte(static_cast<unsigned char>(*a)) && a[1] != '\0';
        bool lead_b = is_lead_byte && is_lead_byte(static_cast<unsigned char>(*b)) && b[1] != '\0';
        if (lead_a || lead_b) {
            // A double-byte character equals only the same two bytes.
            if (!(lead_a && lead_b && a[0] == b[0] && a[1] == b[1])) return false;
            a += 2;
            b += 2;
            continue;
        }
        if (lower(*a) != lower(*b)) return false;
        ++a;
        ++b;
    }
    return *a == *b;
}

bool directory_query_allowed(const std::string& path, LeadBytePredicate is_lead_byte) {
    std::vector<std::string> chars = characters_of(path, is_lead_byte);
    while (!chars.empty() && chars.back() == " ") chars.pop_back();
    std::size_t n = chars.size();
    if (n == 2 && chars[1] == ":") return false;
    if (n >= 2 && chars[n - 2] != ":" && (chars[n - 1] == "\\" || chars[n - 1] == "/")) return false;
    return true;
}
