#include <gtest/gtest.h>

#include <string>

#include "files/wildcard_match.h"

namespace {

struct MatchCase {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(WildcardMatch, Table) {
    const MatchCase cases[] = {
        // "*.*" wants a dot; "*" wants at least one character.
        {"a.txt", "*.*", true},
        {"a.b.c", "*.*", true},
        {".profile", "*.*", true},
        {"README", "*.*", false},
        {"x", "*", true},
        {"", "*", false},
        {"abc", "a*", true},
        {"abc", "abc*", false},
        {"abcd", "abc*", true},
        // Case-sensitive, byte by byte.
        {"X.DLL", "*.dll", false},
        {"x.dll", "*.dll", true},
        {"x.dll.bak", "*.dll", false},
        {"a", "?", true},
        {"ab", "?", false},
        {"", "?", false},
        {"axbx", "*x", true},
        {"axby", "*x", false},
        // The character after "*" is taken literally.
        {"ab", "*?", false},
        {"a?", "*?", true},
        {"a[b", "*[b", true},
        {"ab", "*[a-z]", false},
        {"a*b", "**b", true},
        {"ab", "**b", false},
        // Sets and ranges.
        {"b1.txt", "[a-c]*.txt", true},
        {"d1.txt", "[a-c]*.txt", false},
        {"-", "[-a]", true},
        {"a", "[-a]", false},
        {"a", "[a-]", true},
        {"b", "[a-]", false},
        {"]", "[abc]", true},
        {"b", "[abc]", true},
        {"d", "[abc]", false},
        {"b", "[abc", false},
        {"a", "[", false},
        {"\xE9", "[a-\xFF]", false},  // ranges compare as signed bytes
        {"\xE9", "[\x80-\xFF]", true},
        {"\xE9", "[\xE0-\xEF]", true},
        // Equal text matches whatever the pattern holds.
        {"[a-", "[a-", true},
        {"a*", "a*", true},
        {"", "", true},
        {"a", "", false},
        {"file.dll", "file.dll", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildcard_match(c.name, c.pattern), c.matches) << "'" << c.name << "' vs '" << c.pattern << "'";
}

TEST(WildcardMatch, NullTextsMatchNothing) {
    EXPECT_FALSE(wildcard_match(nullptr, "*"));
    EXPECT_FALSE(wildcard_match("a", nullptr));
}

}  // namespace

namespace {

TEST(WildcardMatch, ManyStarsStayFast) {
    // Without remembering failed tails this pair takes exponential time.
    std::string name(200, 'a');
    std::string pattern;
    for (int i = 0; i < 30; ++i) pattern += "*a";
    EXPECT_FALSE(wildcard_match(name.c_str(), (pattern + "*b").c_str()));
    EXPECT_TRUE(wildcard_match((name + "b").c_str(), (pattern + "*b").c_str()));
}

}  // namespace

namespace {

TEST(WildcardMatch, PatternCharactersMatchThemselvesFirst) {
    // "*" meets a literal "*" in the name and is used up by it.
    EXPECT_FALSE(wildcard_match("*2", "*"));
    EXPECT_TRUE(wildcard_match("*2", "**"));
    EXPECT_TRUE(wildcard_match("?", "?"));
}

}  // namespace
