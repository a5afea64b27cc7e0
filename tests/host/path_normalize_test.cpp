#include <gtest/gtest.h>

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

// Lead bytes of code page 932.
bool shift_jis_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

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

}  // namespace
