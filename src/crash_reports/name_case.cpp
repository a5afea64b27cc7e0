#include "name_case.h"

#include "../text/upper_case.h"

bool same_name_any_case(std::basic_string_view<WideChar> a, std::basic_string_view<WideChar> b) {
    if (a.size() != b.size()) return false;
    const std::vector<WideChar>& upper = system_upper_case();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper[a[i]] != upper[b[i]]) return false;
    return true;
}

bool contains_any_case(std::basic_string_view<WideChar> text, std::basic_string_view<WideChar> part) {
    if (part.size() > text.size()) return false;
    for (std::size_t start = 0; start + part.size() <= text.size(); ++start)
        if (same_name_any_case(text.substr(start, part.size()), part)) return true;
    return false;
}
