#include "wildcard_match.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "characters.h"

namespace {

// The matcher tries the rest of the name after a "*" once per place where
// the next pattern character stands, which takes exponential time on
// patterns with many stars. Its answer for a (name suffix, pattern suffix)
// pair never changes, so the pairs that failed are remembered for the one
// top-level call. With one star at most no pair is tried twice, and the
// scan's usual masks ("*.dll") match every name without an allocation.
template <typename Unit>
struct Matcher {
    using Text = const Unit*;
    Text name;
    Text pattern;
    LeadBytePredicate is_lead_byte;
    bool remember;
    std::unordered_set<unsigned long long> failed;

    // Units in the character at s (which is not the terminator).
    std::size_t width(Text s) const { return character_width(s, 0, s[1] != 0 ? 2 : 1, is_lead_byte); }
    bool same_character(Text a, Text b) const {
        std::size_t w = width(a);
        return w == width(b) && std::char_traits<Unit>::compare(a, b, w) == 0;
    }
    // The order of range ends: single bytes as signed values, as they have
    // always compared; double-byte characters by their two bytes, above them.
    // UTF-16 characters by their code points.
    long order(const char* s) const {
        if (width(s) == 2) return (static_cast<unsigned char>(s[0]) << 8) | static_cast<unsigned char>(s[1]);
        return static_cast<signed char>(*s);
    }
    long order(const WideChar* s) const {
        if (width(s) == 2) return 0x10000 + ((static_cast<long>(s[0]) - 0xD800) << 10) + (static_cast<long>(s[1]) - 0xDC00);
        return static_cast<long>(s[0]);
    }

    // Matches the name's character at n against the set that starts after
    // "[" at `set`. True on a match, with *after behind the closing "]". A
    // character equal to n's matches before "-" means a range; "-" at either
    // edge of the set makes the whole match fail; the closing "]" is compared
    // with n's character as well.
    bool match_set(Text set, Text n, Text* after) const {
        bool matched = false;
        Text p = set;
        Text previous = nullptr;
        for (;;) {
            if (*p == '\0') return false;
            if (!matched) {
                if (same_character(p, n)) {
                    matched = true;
                } else if (*p == '-') {
                    Text next = p + 1;
                    if (p == set || *next == ']' || *next == '\0') return false;
                    long x = order(n);
                    if (x >= order(previous) && x <= order(next)) matched = true;
                }
            }
            if (*p == ']') break;
            previous = p;
            p += width(p);
        }
        *after = p + 1;
        return matched;
    }

    bool match(Text n, Text p) {
        if (std::basic_string_view<Unit>(n) == std::basic_string_view<Unit>(p)) return true;
        if (!remember) return walk(n, p);
        unsigned long long key = (static_cast<unsigned long long>(n - name) << 32) |
                                 static_cast<unsigned long long>(p - pattern);
        if (failed.count(key)) return false;
        bool result = walk(n, p);
        if (!result) failed.insert(key);
        return result;
    }

    bool walk(Text n, Text p) {
        while (*n != '\0') {
            if (*p == '\0') return false;
            if (same_character(p, n) || *p == '?') {
                p += width(p);
                n += width(n);
            } else if (*p == '[') {
                Text after = nullptr;
                if (!match_set(p + 1, n, &after)) return false;
                n += width(n);
                p = after;
            } else if (*p == '*') {
                Text next = p + 1;
                if (*next == '\0') return true;
                // Jump to where the character after "*" stands literally and
                // try the rest from there; else one character further, "*" kept.
                while (*n != '\0' && !same_character(n, next)) n += width(n);
                if (*n == '\0') return false;
                if (match(n, p + 1)) return true;
                n += width(n);
            } else {
                return false;
            }
        }
        return *p == '\0';
    }
};

template <typename Unit>
bool match_text(const Unit* name, const Unit* pattern, LeadBytePredicate is_lead_byte) {
    if (!name || !pattern) return false;
    std::basic_string_view<Unit> mask(pattern);
    std::size_t star = mask.find(Unit('*'));
    bool several_stars = star != mask.npos && mask.find(Unit('*'), star + 1) != mask.npos;
    Matcher<Unit> matcher{name, pattern, is_lead_byte, several_stars, {}};
    return matcher.match(name, pattern);
}

}  // namespace

bool wildcard_match(const char* name, const char* pattern, LeadBytePredicate is_lead_byte) {
    return match_text(name, pattern, is_lead_byte);
}

bool wildcard_match(const WideChar* name, const WideChar* pattern) { return match_text(name, pattern, nullptr); }

std::basic_string<WideChar> upper_case_text(const WideChar* text, const WideChar* upper_case) {
    std::basic_string<WideChar> upper(text ? text : WIDE_TEXT(""));
    if (upper_case)
        for (WideChar& c : upper) c = upper_case[static_cast<std::size_t>(c)];
    return upper;
}

NameMask::NameMask(const WideChar* mask, const WideChar* upper_case)
    : mask_(upper_case_text(mask, upper_case)), upper_case_(upper_case) {}

bool NameMask::matches(const WideChar* name) {
    if (!upper_case_) return wildcard_match(name, mask_.c_str());
    if (!name) return false;
    name_.clear();
    for (; *name; ++name) name_.push_back(upper_case_[static_cast<std::size_t>(*name)]);
    return wildcard_match(name_.c_str(), mask_.c_str());
}
