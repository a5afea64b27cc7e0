#include "wildcard_match.h"

#include <cstring>
#include <unordered_set>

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

// The matcher tries the rest of the name after a "*" once per place where
// the next pattern character stands, which takes exponential time on
// patterns with many stars. Its answer for a (name suffix, pattern suffix)
// pair never changes, so the pairs that failed are remembered for the one
// top-level call.
struct Matcher {
    const char* name;
    const char* pattern;
    std::unordered_set<unsigned long long> failed;

    bool match(const char* n, const char* p) {
        if (std::strcmp(n, p) == 0) return true;
        unsigned long long key = (static_cast<unsigned long long>(n - name) << 32) |
                                 static_cast<unsigned long long>(p - pattern);
        if (failed.count(key)) return false;
        bool result = walk(n, p);
        if (!result) failed.insert(key);
        return result;
    }

    bool walk(const char* n, const char* p) {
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
                // Jump to where the character after "*" stands literally and
                // try the rest from there; else one character further, "*" kept.
                while (*n != '\0' && *n != next) ++n;
                if (*n == '\0') return false;
                if (match(n, p + 1)) return true;
                ++n;
            } else {
                return false;
            }
        }
        return *p == '\0';
    }
};

}  // namespace

bool wildcard_match(const char* name, const char* pattern) {
    if (!name || !pattern) return false;
    Matcher matcher{name, pattern, {}};
    return matcher.match(name, pattern);
}
