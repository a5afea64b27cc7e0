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
