#include "wildcard_match.h"

#include <cstring>

namespace {

// Matches name character a against the set that starts after "[" at `set`.
// True on a match, with *after behind the closing "]". A character equal to
// a matches before "-" means a range; "-" at either edge of the set makes
// the whole match fail; the closing "]" is compared with a as well.
bool match_set(const char* set, char a, const char** after) {
    bool matched = false;
    const char* p = set;
    for (;; ++p) {
        char c = *p;
        if (c == '\0') return false;
        if (!matched) {
            if (c == a) {
                matched = true;
            } else if (c == '-') {
                if (p == set || p[1] == ']' || p[1] == '\0') return false;
                auto x = static_cast<signed char>(a);
                if (x >= static_cast<signed char>(p[-1]) && x <= static_cast<signed char>(p[1])) matched = true;
            }
        }
        if (c == ']') break;
    }
    *after = p + 1;
    return matched;
}

}  // namespace

bool wildcard_match(const char* name, const char* pattern) {
    if (!name || !pattern) return false;
    if (std::strcmp(name, pattern) == 0) return true;
    const char* n = name;
    const char* p = pattern;
    while (*n != '\0') {
        if (*p == '\0') return false;
        char c = *p;
        if (c == *n || c == '?') {
            ++n;
            ++p;
        } else if (c == '[') {
            const char* after = nullptr;
            if (!match_set(p + 1, *n, &after)) return false;
            ++n;
            p = after;
        } else if (c == '*') {
            char next = p[1];
            if (next == '\0') return true;
            // Jump to where the character after "*" stands literally and try
            // the rest from there; else one character further, "*" kept.
            while (*n != '\0' && *n != next) ++n;
            if (*n == '\0') return false;
            if (wildcard_match(n, p + 1)) return true;
            ++n;
        } else {
            return false;
        }
    }
    return *p == '\0';
}
