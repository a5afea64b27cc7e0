#include "version_order.h"

#include <array>
#include <string_view>

namespace {

// The four parts without their leading zeros, so that two parts compare as
// numbers by length and then as text, whatever their size.
bool four_numbers(std::string_view text, std::array<std::string_view, 4>* parts) {
    for (std::size_t i = 0; i < parts->size(); ++i) {
        std::size_t end = i + 1 < parts->size() ? text.find('.') : text.size();
        if (end == std::string_view::npos) return false;
        std::string_view part = text.substr(0, end);
        if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
        std::size_t digits = part.find_first_not_of('0');
        (*parts)[i] = digits == std::string_view::npos ? std::string_view() : part.substr(digits);
        text.remove_prefix(end == text.size() ? end : end + 1);
    }
    return true;
}

int compare_number(std::string_view x, std::string_view y) {
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

}  // namespace

std::optional<std::string> version_order(const std::string& old_text, const std::string& new_text) {
    std::array<std::string_view, 4> old_parts, new_parts;
    if (!four_numbers(old_text, &old_parts) || !four_numbers(new_text, &new_parts)) return std::nullopt;
    for (std::size_t i = 0; i < old_parts.size(); ++i) {
        int order = compare_number(old_parts[i], new_parts[i]);
        if (order != 0) return order > 0 ? "older" : "newer";
    }
    return std::nullopt;
}
