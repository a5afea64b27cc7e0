// Text reports in the code page they were written in, names in any case:
// what wzcompare reads and pairs before it compares.
#include <gtest/gtest.h>

#include <string>

#include "compare/name_case.h"
#include "compare/report_code_page.h"
#include "compare/report_load.h"
#include "compare/report_table.h"
#include "compare/table_print.h"
#include "text/code_page.h"

namespace {

struct Decoding {
    unsigned code_page;
    std::string bytes, utf8;
};

TEST(CodePages, ReadAsUtf8) {
    const Decoding cases[] = {
        {1252, "caf\xE9.dll", "café.dll"},
        {1252, "\x80 \x9F", "€ Ÿ"},
        {1251, "\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0", "Проверка"},
        {932, "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x96\xBC\x91\x4F.dll", "日本語の名前.dll"},
        {932, "\x5C\xB1", "\\ｱ"},  // a backslash stays one; a half-width kana is one byte
        {65001, "café", "café"},
        // A lead byte with nothing after it stands for no character.
        {932, "a\x93", "a\xEF\xBF\xBD"},
    };
    for (const Decoding& c : cases) EXPECT_EQ(decode_code_page(c.code_page, c.bytes), c.utf8) << c.code_page << " " << c.utf8;
}

TEST(CodePages, JsonNamesAsTheTextReportShowsThem) {
    const Decoding cases[] = {
        {1252, "café Ā 日本 😀", "café ? ?? ?"},  // no look-alike "A" for "Ā"; one "?" beyond U+FFFF
        {1251, "Проверка é", "Проверка ?"},
        {932, "日本語の名前 é ｱ", "日本語の名前 ? ｱ"},
        {65001, "日本 😀", "日本 😀"},
        {1252, "broken \xC3", "broken ?"},
    };
    for (const Decoding& c : cases)
        EXPECT_EQ(utf8_as_code_page_writes(c.code_page, c.bytes), c.utf8) << c.code_page << " " << c.bytes;
}

TEST(NameCase, PairsNamesAsThePlatformDoes) {
    const std::pair<std::string, std::string> same[] = {
        {"C:\\App\\core.dll", "c:\\app\\CORE.DLL"},
        {"C:\\Проверка\\файл.dll", "C:\\ПРОВЕРКА\\ФАЙЛ.DLL"},
        {"café.dll", "CAFÉ.DLL"},
        {"ａｂ.dll", "ＡＢ.dll"},  // full-width letters
        {"日本語.dll", "日本語.DLL"},
    };
    for (const auto& [x, y] : same) EXPECT_EQ(name_in_upper_case(x), name_in_upper_case(y)) << x << " " << y;
    EXPECT_NE(name_in_upper_case("core.dll"), name_in_upper_case("core2.dll"));
    EXPECT_NE(name_in_upper_case("cafe.dll"), name_in_upper_case("café.dll"));
    // Bytes that are no UTF-8 are kept, not dropped or merged.
    EXPECT_EQ(name_in_upper_case("a\xE9z\xF0\x9F\x98\x80"), "A\xE9Z\xF0\x9F\x98\x80");
}

const std::string TEXT_HEAD = "VO Deze v1.0.3.1\r\n\r\nCreated  : 2026-12-13 04:08\r\n\r\n";

std::string system_details(const char* code_page_line) {
    return std::string("System details\r\n\r\nCode page: ") + code_page_line + "\r\n\r\n";
}

std::string file_info(const std::string& name) {
    std::string field = name;
    return "File info\r\n\r\n" + field + "\t1.0.0.0 : 1.0.0.0 : unknown [R]\r\n\r\n";
}

ReportRecord loaded_report(const std::string& bytes) {
    ReportRecord report;
    std::string error;
    EXPECT_TRUE(load_report(bytes, &report, &error)) << error;
    return report;
}

TEST(TextReportCodePage, TheReportsOwnLineElseTheOneSetElse1252) {
    const std::string cyrillic = "C:\\\xCF\xF0\xEE\xE2\xE5\xF0\xEA\xE0.dll";  // cp1251
    struct Case {
        const char* label;
        std::string report;
        unsigned unstated;
        unsigned code_page;
        std::string path;
    } cases[] = {
        {"its own line", TEXT_HEAD + system_details("ANSI 1251, OEM 866") + file_info(cyrillic), 1252, 1251,
         "C:\\Проверка.dll"},
        {"its own line over the one set", TEXT_HEAD + system_details("ANSI 1251, OEM 866") + file_info(cyrillic), 932,
         1251, "C:\\Проверка.dll"},
        {"the one set", TEXT_HEAD + file_info(cyrillic), 1251, 1251, "C:\\Проверка.dll"},
        {"1252", TEXT_HEAD + file_info(cyrillic), 1252, 1252, "C:\\Ïðîâåðêà.dll"},
        {"a line without a number", TEXT_HEAD + system_details("ANSI unknown, OEM 866") + file_info(cyrillic), 1252,
         1252, "C:\\Ïðîâåðêà.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        set_unstated_code_page(c.unstated);
        ReportRecord report = loaded_report(c.report);
        set_unstated_code_page(DEFAULT_REPORT_CODE_PAGE);
        EXPECT_EQ(report.code_page, c.code_page);
        ASSERT_EQ(report.files.size(), 1u);
        EXPECT_EQ(report.files[0].path, c.path);
    }
}

// Every row of the table is UTF-8, whatever code page its report came in.
TEST(TextReportCodePage, TableRowsAreUtf8) {
    ReportRecord report = loaded_report(TEXT_HEAD + system_details("ANSI 932, OEM 932") +
                               file_info("C:\\\x93\xFA\x96\x7B\x8C\xEA.dll"));
    std::string csv, json;
    for (const TableRow& row : table_rows(report, "r.txt")) {
        csv += table_csv_row(row);
        json += table_json_line(row);
    }
    EXPECT_NE(csv.find("C:\\日本語.dll"), std::string::npos) << csv;
    EXPECT_NE(json.find("C:\\\\日本語.dll"), std::string::npos) << json;
}

}  // namespace
