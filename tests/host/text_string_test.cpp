#include <gtest/gtest.h>

#include <string>

#include "config/text_string.h"

namespace {

std::string text(const TextString& s) { return text_of(&s); }

TEST(TextString, NewStringReadsEmptyAndOwnsNothing) {
    TextString s;
    EXPECT_STREQ(text_of(&s), "");
    text_string_release(&s);
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_EQ(s.capacity, 0);
}

TEST(TextString, AssignGrowsToExactLengthAndNeverShrinks) {
    TextString s;
    ASSERT_TRUE(text_string_assign(&s, "abc"));
    EXPECT_EQ(s.length, 3);
    EXPECT_EQ(s.capacity, 4);
    ASSERT_TRUE(text_string_assign(&s, "ab"));
    EXPECT_EQ(text(s), "ab");
    EXPECT_EQ(s.capacity, 4);
    ASSERT_TRUE(text_string_assign(&s, ""));
    EXPECT_NE(s.buffer, nullptr);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(text(s), "");
    ASSERT_TRUE(text_string_assign(&s, "abcdef"));
    EXPECT_EQ(s.capacity, 7);
    ASSERT_TRUE(text_string_assign(&s, nullptr));
    EXPECT_EQ(text(s), "");
    text_string_release(&s);
}

TEST(TextString, EmptyAssignmentToNewStringAllocatesNothing) {
    TextString s;
    ASSERT_TRUE(text_string_assign(&s, ""));
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_EQ(s.capacity, 0);
}

TEST(TextString, ResizePadsWithBlanksAndCuts) {
    TextString s;
    text_string_assign(&s, "abc");
    ASSERT_TRUE(text_string_resize(&s, 5));
    EXPECT_EQ(text(s), "abc  ");
    EXPECT_EQ(s.capacity, 6);
    ASSERT_TRUE(text_string_resize(&s, 2));
    EXPECT_EQ(text(s), "ab");
    EXPECT_EQ(s.capacity, 6);
    ASSERT_TRUE(text_string_resize(&s, 0));
    EXPECT_EQ(s.length, 0);
    EXPECT_NE(s.buffer, nullptr);
    text_string_release(&s);

    TextString blanks;
    ASSERT_TRUE(text_string_resize(&blanks, 4));
    EXPECT_EQ(text(blanks), "    ");
    EXPECT_EQ(blanks.capacity, 5);
    text_string_release(&blanks);
}

TEST(TextString, AppendAllocatesExactlyWhatTheTextNeeds) {
    TextString s;
    text_string_append(&s, ",");
    EXPECT_EQ(s.capacity, 2);
    text_string_append(&s, "x");
    EXPECT_EQ(text(s), ",x");
    EXPECT_EQ(s.capacity, 3);
    text_string_append(&s, "");
    text_string_append(&s, nullptr);
    EXPECT_EQ(text(s), ",x");
    EXPECT_EQ(s.capacity, 3);
    text_string_release(&s);
}

TEST(TextString, CreateMakesAnOwnedCopy) {
    char source[] = "path";
    TextString* s = text_string_create(source);
    ASSERT_NE(s, nullptr);
    source[0] = 'X';
    EXPECT_EQ(text(*s), "path");
    EXPECT_EQ(s->capacity, 5);
    text_string_destroy(s);

    TextString* empty = text_string_create(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->buffer, nullptr);
    text_string_destroy(empty);
}

TEST(WideString, AssignTextConvertsEachByte) {
    ScopedString<WideChar> w;
    ASSERT_TRUE(wide_string_assign_text(w.get(), "A\xE9"));  // Latin-1 stand-in on the host
    ASSERT_EQ(w.get()->length, 2);
    EXPECT_EQ(w.get()->capacity, 3);
    EXPECT_EQ(w.get()->buffer[0], u'A');
    EXPECT_EQ(w.get()->buffer[1], u'\u00E9');
}

TEST(WideString, CompareTextOrdersByUnsignedCodeUnits) {
    ScopedString<WideChar> w;
    EXPECT_EQ(wide_string_compare_text(w.get(), ""), 0);
    EXPECT_EQ(wide_string_compare_text(w.get(), nullptr), 0);
    wide_string_assign_text(w.get(), "!!$$ZEBZEBZEBZEB$$!!");
    EXPECT_EQ(wide_string_compare_text(w.get(), "!!$$ZEBZEBZEBZEB$$!!"), 0);
    EXPECT_NE(wide_string_compare_text(w.get(), "!!$$zebzebzebzeb$$!!"), 0);
    EXPECT_GT(wide_string_compare_text(w.get(), "!!$$ZEB"), 0);

    const WideChar high[] = {0xFFFF, 0};
    wide_string_assign(w.get(), high);
    EXPECT_GT(wide_string_compare_text(w.get(), "a"), 0);
}

TEST(WideString, AssignCopiesWideText) {
    ScopedString<WideChar> w;
    ASSERT_TRUE(wide_string_assign(w.get(), WIDE_TEXT("C:\\x.dll")));
    EXPECT_EQ(w.get()->length, 8);
    EXPECT_EQ(w.get()->capacity, 9);
    EXPECT_EQ(std::u16string(text_of(w.get())), u"C:\\x.dll");
}

}  // namespace
