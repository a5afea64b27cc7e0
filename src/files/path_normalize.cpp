#include "path_normalize.h"

#include "characters.h"

namespace {

// Runs of "\" and "." are counted as they come and written when they end,
// so the text is read once and nothing per character is kept.
template <typename Unit>
std::basic_string<Unit> normalized_text(const std::basic_string<Unit>& path, LeadBytePredicate is_lead_byte) {
    std::basic_string<Unit> result;
    result.reserve(path.size());
    std::size_t separators = 0, dots = 0;
    bool separators_lead = false;  // the run of "\" starts the text
    auto end_runs = [&] {
        // A leading run keeps two, a network path's "\\"; any other keeps one.
        if (separators > 0) result.append(separators_lead && separators > 1 ? 2 : 1, Unit('\\'));
        result.append(dots < 2 ? dots : 2, Unit('.'));
        separators = dots = 0;
    };
    const std::size_t n = path.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t width = character_width(path.data(), i, n, is_lead_byte);
        Unit c = path[i];
        if (width == 1 && (c == Unit('\\') || c == Unit('/'))) {
            if (dots > 0) end_runs();
            if (separators == 0) separators_lead = i == 0;
            ++separators;
        } else if (width == 1 && c == Unit('.')) {
            if (separators > 0) end_runs();
            ++dots;
        } else {
            end_runs();
            result.append(path, i, width);
        }
        i += width;
    }
    end_runs();
    return result;
}

template <typename Unit>
bool same_directory_text(const Unit* a, const Unit* b, LeadBytePredicate is_lead_byte) {
    auto lower = [](Unit c) { return (c >= Unit('A') && c <= Unit('Z')) ? static_cast<Unit>(c - 'A' + 'a') : c; };
    std::size_t na = std::char_traits<Unit>::length(a), nb = std::char_traits<Unit>::length(b);
    std::size_t i = 0, j = 0;
    while (i < na && j < nb) {
        std::size_t wa = character_width(a, i, na, is_lead_byte), wb = character_width(b, j, nb, is_lead_byte);
        if (wa > 1 || wb > 1) {
            // A longer character equals only the same units.
            if (wa != wb || std::char_traits<Unit>::compare(a + i, b + j, wa) != 0) return false;
        } else if (lower(a[i]) != lower(b[j])) {
            return false;
        }
        i += wa;
        j += wb;
    }
    return i == na && j == nb;
}

template <typename Unit>
bool query_allowed(const std::basic_string<Unit>& path, LeadBytePredicate is_lead_byte) {
    // The last two characters once blanks at the end are dropped, and how
    // many characters that leaves.
    std::size_t count = 0, kept = 0;
    std::size_t previous = std::basic_string<Unit>::npos, last = previous, before_last = previous;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t width = character_width(path.data(), i, path.size(), is_lead_byte);
        ++count;
        if (!(width == 1 && path[i] == Unit(' '))) {
            kept = count;
            last = i;
            before_last = previous;
        }
        previous = width == 1 ? i : std::basic_string<Unit>::npos;  // only single units are compared
        i += width;
    }
    auto is = [&](std::size_t at, char c) { return at != std::basic_string<Unit>::npos && path[at] == Unit(c); };
    if (kept == 2 && is(last, ':')) return false;
    if (kept >= 2 && !is(before_last, ':') && (is(last, '\\') || is(last, '/'))) return false;
    return true;
}

}  // namespace

std::string normalize_separators_and_dots(const std::string& path, LeadBytePredicate is_lead_byte) {
    return normalized_text(path, is_lead_byte);
}

WideText normalize_separators_and_dots(const WideText& path) { return normalized_text(path, nullptr); }

bool same_directory(const char* a, const char* b, LeadBytePredicate is_lead_byte) {
    return same_directory_text(a, b, is_lead_byte);
}

bool same_directory(const WideChar* a, const WideChar* b) { return same_directory_text(a, b, nullptr); }

bool directory_query_allowed(const std::string& path, LeadBytePredicate is_lead_byte) {
    return query_allowed(path, is_lead_byte);
}

bool directory_query_allowed(const WideText& path) { return query_allowed(path, nullptr); }
