#include <gtest/gtest.h>

#include <string>

#include "code_page_support.h"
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

TEST(WildcardMatch, DoubleByteCharactersAreWholeCharacters) {
    // Code page 932: "テスト" is 83 65 83 58 83 67, "スト" 83 58 83 67, "充" 8F 5B
    // (its trail byte has the value of "["), "ソ" 83 5C.
    struct Case {
        const char* name;
        const char* pattern;
        bool single_byte;  // the bytes in a single-byte code page
        bool shift_jis;
    } cases[] = {
        {"\x83\x65\x83\x58\x83\x67.txt", "???.txt", false, true},
        {"\x83\x65\x83\x58\x83\x67.txt", "??????.txt", true, false},
        {"\x83\x65\x83\x58\x83\x67.txt", "[\x83\x65]*.txt", true, true},
        {"\x83\x58\x83\x67.txt", "[\x83\x65]*.txt", true, false},
        {"\x83\x58\x83\x67.txt", "[\x83\x58-\x83\x65]?.txt", false, true},
        {"\x83\x67.txt", "[\x83\x58-\x83\x65]?.txt", true, false},
        {"\x8F\x5B\x93\x64.txt", "\x8F\x5B*.txt", true, true},
        {"\x8F\x5B\x93\x64.txt", "\x8F\x5B?.txt", false, true},
        {"\x8F\x5B\x93\x64.txt", "*\x93\x64.txt", true, true},
        // "*" never stops inside a character: the trail byte 0x5C is no "\\".
        {"a\x83\x5C\\b", "*\\b", true, true},
        {"a\x83\x5C" "b", "*\\b", true, false},
        {"\x83\x5C", "\x83\x5C", true, true},
        {"\x83\x5C", "?", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wildcard_match(c.name, c.pattern), c.single_byte) << "'" << c.name << "' vs '" << c.pattern << "'";
        EXPECT_EQ(wildcard_match(c.name, c.pattern, shift_jis_lead_byte), c.shift_jis)
            << "'" << c.name << "' vs '" << c.pattern << "' in code page 932";
    }
}

TEST(WildcardMatch, SingleByteTableIsTheSameWithALeadByteRuleThatFindsNoLeadBytes) {
    // Names and patterns of the main table hold no Shift-JIS lead byte but
    // 0xE9 and 0xFF, which are covered there; ASCII text must not move.
    const char* names[] = {"a.txt", "README", "abcd", "axbx", "a[b", "a*b", "b1.txt", "-", "]", ""};
    const char* patterns[] = {"*.*", "*", "a*", "?", "*x", "*?", "*[b", "**b", "[a-c]*.txt", "[-a]", "[a-]", "[abc]", "["};
    for (const char* n : names)
        for (const char* p : patterns)
            EXPECT_EQ(wildcard_match(n, p, shift_jis_lead_byte), wildcard_match(n, p)) << n << " vs " << p;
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
