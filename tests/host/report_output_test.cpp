#include <gtest/gtest.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "text/wide_char.h"
#include "report/report_format.h"
#include "report_test_support.h"

namespace {

// The formatter with its values given directly.
template <typename... Values>
std::string format(const char* f, Values... values) {
    return report_text(f, values...);
}

TEST(ReportPrint, WithoutSinksWritesNothing) {
    report_sinks = ReportSinks{};
    report_print("VO Deze v%s\n\n", "1.0.3.1");  // must not touch any stream
    EXPECT_EQ(report_sinks.current, 0);
}

TEST(ReportPrint, WritesTheSameTextToEverySinkInOrder) {
    CapturedReport report;
    report_print("%08X : %08x [%s]\n", 0x8000000Au, 0xABCu, "GenuineIntel");
    report_print(" [%c]", "RTD"[2]);
    EXPECT_EQ(report.text(0), "8000000A : 00000abc [GenuineIntel]\n [D]");
    EXPECT_EQ(report.text(1), report.text(0));
    EXPECT_EQ(report_sinks.current, 2);
}

TEST(ReportPrint, AFailedFileWriteIsRememberedAndTheConsoleGetsEverything) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    std::FILE* console = std::tmpfile();
    std::FILE* streams[2] = {full, console};
    report_sinks = ReportSinks{0, 2, streams};
    report_print("VO Deze v%s\n\n", "1.0.3.1");
    EXPECT_EQ(report_sinks.file_error, ENOSPC);
    report_print("Created  : %s\n\n", "now");
    EXPECT_EQ(report_sinks.file_error, ENOSPC);
    std::clearerr(full);  // a later success must not hide the hole
    report_print("File info\n\n");
    EXPECT_EQ(report_sinks.file_error, ENOSPC);
    EXPECT_FALSE(std::ferror(full)) << "no more text went to the failed file";
    report_sinks = ReportSinks{};
    std::rewind(console);
    char text[100] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, console), 45u);
    EXPECT_STREQ(text, "VO Deze v1.0.3.1\n\nCreated  : now\n\nFile info\n\n");
    std::fclose(console);
    std::fclose(full);
}

TEST(ReportFormat, NarrowConversionsBehaveAsPrintf) {
    EXPECT_EQ(format("%i|%d|%5i|%-5i|", -7, 42, 3, 4), "-7|42|    3|4    |");
    EXPECT_EQ(format("%08X|%08x|%u", 0xdeadbeefu, 0x1Fu, 4000000000u), "DEADBEEF|0000001f|4000000000");
    EXPECT_EQ(format("%s|%10s|%-4s|%.2s", "a", "right", "l", "cut"), "a|     right|l   |cu");
    EXPECT_EQ(format("%c%c 100%%", 'o', 'k'), "ok 100%");
    EXPECT_EQ(format("%llu|%lld", 18446744073709551615ull, -1ll), "18446744073709551615|-1");
    EXPECT_EQ(format("%*d|%-*d|", 4, 1, 3, 2), "   1|2  |");
    EXPECT_EQ(format("no conversions"), "no conversions");
    EXPECT_EQ(format("dangling %"), "dangling %");
    EXPECT_EQ(format("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(ReportFormat, WideTextIsPaddedAndCutByCharacters) {
    const WideChar* name = WIDE_TEXT("kernel32.dll");
    EXPECT_EQ(format("%-35ls\t", name), "kernel32.dll" + std::string(23, ' ') + "\t");
    EXPECT_EQ(format("%20ls|", name), std::string(8, ' ') + "kernel32.dll|");
    EXPECT_EQ(format("%.6ls|", name), "kernel|");
    std::u16string long_name(40, u'x');
    EXPECT_EQ(format("%-35ls\t", long_name.c_str()), std::string(40, 'x') + "\t");
    EXPECT_EQ(format("%ls", static_cast<const WideChar*>(nullptr)), "(null)");
}

TEST(ReportFormat, UnshowableCharactersBecomeQuestionMarksAndTheLineGoesOn) {
    // The fourth character lies outside the host's Latin-1 stand-in; a
    // surrogate pair is one character and one "?".
    const char16_t text[] = u"abc\u0416d\U0001F600e";
    std::string line = format("%-35ls\t%s\n", text, "rest");
    EXPECT_EQ(line, "abc?d?e" + std::string(28, ' ') + "\trest\n");
}

}  // namespace

namespace {

// A value from the machine keeps to its line: each control character (a
// line break, a tab, an escape, DEL) is one "?", anything else is printed as
// %ls prints it; the value ends at its terminator.
TEST(ReportFormat, MachineValuesShowControlCharactersAsQuestionMarks) {
    const struct {
        std::u16string value;
        std::string text;
    } cases[] = {
        {u"6.1.7601.17514", "6.1.7601.17514"},
        {u"A\"B\\C\r\nclass   : fake", "A\"B\\C??class   : fake"},
        {u"tab\there\x1b[2J", "tab?here?[2J"},
        {std::u16string(u"\x00\x01\x1f\x20\x7f\x80\xa0", 7), ""},  // cut at the terminator
        {u"\x01\x1f\x20\x7f\x80\xa0~", "?? ?\x80\xa0~"},            // C1 and no-break space are the code page's
        {u"caf\u00e9 \u0416\U0001F600", "caf\xe9 ??"},
        {u"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(report_value_text(c.value), c.text) << c.text;
        EXPECT_EQ(report_value_text(c.value.c_str()), c.text) << c.text;
    }
    EXPECT_EQ(report_value_text(static_cast<const WideChar*>(nullptr)), "");
}

}  // namespace
