#include <gtest/gtest.h>

#include "code_page_support.h"
#include "files/path_normalize.h"

namespace {

TEST(NormalizePath, SeparatorsAndDots) {
    const struct { const char* in; const char* out; } cases[] = {
        {"C:/Windows/system32//drivers", "C:\\Windows\\system32\\drivers"},
        {"\\\\server\\share\\\\dir", "\\\\server\\share\\dir"},
        {"\\\\\\server\\share", "\\\\server\\share"},
        {"//server/share", "\\\\server\\share"},
        {"C:\\a...\\b", "C:\\a..\\b"},
        {"C:\\a..\\b", "C:\\a..\\b"},
        {"....", ".."},
        {"C:\\a\\.\\b\\", "C:\\a\\.\\b\\"},
        {"C:\\Tools\\", "C:\\Tools\\"},
        {"", ""},
        {"C:\\MiXeD", "C:\\MiXeD"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalize_separators_and_dots(c.in), c.out) << c.in;
}

TEST(SameDirectory, WholeTextsWithAsciiCaseIgnored) {
    EXPECT_TRUE(same_directory("C:\\Tools", "c:\\tools"));
    EXPECT_FALSE(same_directory("C:\\Tools", "C:\\Tools\\"));
    EXPECT_FALSE(same_directory("C:\\Tools", "C:\\Tool"));
    EXPECT_TRUE(same_directory("", ""));
    EXPECT_FALSE(same_directory("C:\\\xC9", "C:\\\xE9"));  // only A to Z fold
}

}  // namespace

namespace {

TEST(NormalizePath, TrailBytesAreNeverSeparatorsOrLetters) {
    // "ソ" is 0x83 0x5C: its trail byte has the value of "\".
    EXPECT_EQ(normalize_separators_and_dots("C:\\\x83\x5C\\x", shift_jis_lead_byte), "C:\\\x83\x5C\\x");
    EXPECT_EQ(normalize_separators_and_dots("C:\\\x83\x5C\\\\x", shift_jis_lead_byte), "C:\\\x83\x5C\\x");
    EXPECT_EQ(normalize_separators_and_dots("C:/\x83\x5C/x", shift_jis_lead_byte), "C:\\\x83\x5C\\x");
    // In a single-byte code page the same bytes are two characters.
    EXPECT_EQ(normalize_separators_and_dots("C:\\\x83\x5C\\x"), "C:\\\x83\\x");
    // 0x83 0x41 and 0x83 0x61 are different characters, not letters in two cases.
    EXPECT_FALSE(same_directory("C:\\\x83\x41", "C:\\\x83\x61", shift_jis_lead_byte));
    EXPECT_TRUE(same_directory("C:\\\x83\x41", "c:\\\x83\x41", shift_jis_lead_byte));
}

TEST(DirectoryQuery, TrailingSeparatorsAreRefusedByCharacter) {
    struct Case {
        const char* path;
        bool single_byte;  // answer in a single-byte code page
        bool shift_jis;    // answer in code page 932
    } cases[] = {
        {"C:\\dir", true, true},
        {"C:\\dir\\", false, false},
        {"C:\\dir/", false, false},
        {"C:\\dir\\  ", false, false},  // blanks at the end aside
        {"C:\\dir  ", true, true},
        {"C:\\", true, true},            // a root
        {"C:/", true, true},
        {"C:", false, false},              // a drive alone
        {"C:  ", false, false},
        {"\\", true, true},
        {"", true, true},
        {"C:\\\x83\x5C", false, true},     // ends in "ソ"
        {"C:\\\x83\x5C\\", false, false},
        {"C:\\a\x83", true, true},        // a lead byte with nothing after it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directory_query_allowed(c.path), c.single_byte) << c.path;
        EXPECT_EQ(directory_query_allowed(c.path, shift_jis_lead_byte), c.shift_jis) << c.path;
    }
}

}  // namespace
