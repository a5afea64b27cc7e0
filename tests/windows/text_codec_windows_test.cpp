#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "text/text_codec.h"
#include "config/text_string.h"

namespace {

// These cases need a Western code page, which the test prefix has unless the
// machine's locale says otherwise.
void require_western_code_page() {
    if (GetACP() != 1252) GTEST_SKIP() << "system code page is " << GetACP() << ", not 1252";
}

TEST(TextCodec, EuroSurvivesTheRoundTripAsItsCodePageByte) {
    require_western_code_page();
    ScopedString<WideChar> w;
    ASSERT_TRUE(wide_string_assign_text(w.get(), "\x80 \x9C \xE9"));
    EXPECT_EQ(std::wstring(text_of(w.get())), L"\u20AC \u0153 \u00E9");
    EXPECT_EQ(wide_to_ansi(w.get()->buffer, static_cast<std::size_t>(w.get()->length)), "\x80 \x9C \xE9");
}

TEST(TextCodec, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    require_western_code_page();
    // Cyrillic Zhe, a Latin letter with a best-fit look-alike, a character
    // beyond the basic plane.
    const wchar_t text[] = L"a\u0416b\u0100c\U0001F600d";
    std::string narrow = wide_to_ansi(text, wcslen(text));
    EXPECT_EQ(narrow.find_first_not_of("abcd?"), std::string::npos) << narrow;
    EXPECT_EQ(narrow.substr(0, 5), "a?b?c");
    EXPECT_EQ(narrow.back(), 'd');
}

TEST(TextCodec, ConversionIntoASmallBufferKeepsTheHead) {
    WideChar out[4];
    EXPECT_EQ(ansi_to_wide("abcdef", out, 4), 3u);
    EXPECT_EQ(std::wstring(out), L"abc");
    EXPECT_EQ(ansi_to_wide_count("abcdef"), 6u);
    EXPECT_EQ(ansi_to_wide_count(""), 0u);
}

TEST(TextCodec, MarkerComparesEqualAfterConversion) {
    ScopedString<WideChar> w;
    wide_string_assign_text(w.get(), "!!$$ZEBZEBZEBZEB$$!!");
    EXPECT_EQ(wide_string_compare_text(w.get(), "!!$$ZEBZEBZEBZEB$$!!"), 0);
}

}  // namespace
