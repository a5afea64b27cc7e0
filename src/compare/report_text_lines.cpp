#include "report_text_lines.h"

#include <cstdlib>
#include <utility>

#include "report_text_parser.h"

namespace report_text {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool is_hex(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::uint32_t hex_value(std::string_view text) {
    return static_cast<std::uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
}

// A decimal number as "%i" prints it: an optional minus and digits.
bool read_number(std::string_view& text, long long* value) {
    std::size_t n = 0;
    if (n < text.size() && text[n] == '-') ++n;
    std::size_t digits = n;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9' && n - digits < 12) ++n;
    if (n == digits) return false;
    *value = std::strtoll(std::string(text.substr(0, n)).c_str(), nullptr, 10);
    text.remove_prefix(n);
    return true;
}

bool read_literal(std::string_view& text, std::string_view literal) {
    if (!starts_with(text, literal)) return false;
    text.remove_prefix(literal.size());
    return true;
}

// "%i" of an unsigned field prints its bits as a signed number.
std::uint32_t as_u32(long long value) { return static_cast<std::uint32_t>(value); }

std::optional<std::string> known(std::string_view text) {
    if (text == "unknown") return std::nullopt;
    return std::string(text);
}

std::string without_padding(std::string_view field) {
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return std::string(field);
}

}  // namespace report_text
