// ignorecase=1 and what became of each [folders] entry: the mask matched in
// any letter case, the outcome taken from the platform's answers, and the
// outcomes as wzresult.json holds them and as wzcompare shows them changed.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "sections/file_info/folder_outcomes.h"
#include "files/folder_outcome.h"
#include "files/wildcard_match.h"
#include "privacy/redactor.h"
#include "sections/file_info/file_info_json.h"

namespace {

// The invariant upper case of a few letters beyond ASCII, as the platform's
// table maps them: one code unit to one, "ß" left alone (its upper case
// "SS" is two letters), "ÿ" to U+0178 outside Latin-1, "ı" (dotless) to "I".
CaseTable sample_case_table() {
    CaseTable table = ascii_case_table();
    for (char16_t c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) table[c] = static_cast<char16_t>(c - 0x20);
    table[0xFF] = 0x178;
    table[0x131] = u'I';
    table[0x3C3] = 0x3A3;  // σ
    table[0x3C2] = 0x3A3;  // ς, the final sigma
    return table;
}

TEST(NameMask, AnyLetterCaseByTheTable) {
    const CaseTable table = sample_case_table();
    const struct {
        const char16_t* name;
        const char16_t* mask;
        bool exact;     // without a table
        bool any_case;  // with it
    } cases[] = {
        {u"Render.DLL", u"*.dll", false, true},
        {u"render.dll", u"*.dll", true, true},
        {u"render.dll.bak", u"*.DLL", false, false},
        {u"ÉTÉ.txt", u"été.*", false, true},
        {u"été.txt", u"ÉTÉ.TXT", false, true},
        {u"Été.txt", u"?té.txt", true, true},
        {u"STRAßE.TXT", u"straße.txt", false, true},
        {u"STRASSE.TXT", u"straße.txt", false, false},  // no letter becomes two
        {u"ŸES.txt", u"ÿes.txt", false, true},
        {u"ΣΣ", u"σς", false, true},
        {u"File.DLL", u"file.dll", false, true},  // the mask equal to the name, case aside
        {u"B.DLL", u"[a-c]*.dll", false, true},
        {u"D.DLL", u"[a-c]*.dll", false, false},
        {u"Ab.Txt", u"a?.t*", false, true},
        // A surrogate pair is left as it is: Deseret capital and small.
        {u"\U00010400.txt", u"\U00010428.txt", false, false},
        {u"\U00010400.txt", u"\U00010400.TXT", false, true},
        {u"dotless\u0131.txt", u"DOTLESSI.TXT", false, true},
    };
    for (const auto& c : cases) {
        NameMask exact(c.mask, nullptr);
        NameMask any_case(c.mask, table.data());
        std::u16string mask(c.mask), name(c.name);
        std::string shown(name.begin(), name.end());
        EXPECT_EQ(exact.matches(c.name), c.exact) << shown;
        EXPECT_EQ(exact.matches(c.name), wildcard_match(c.name, c.mask)) << shown;
        EXPECT_EQ(any_case.matches(c.name), c.any_case) << shown;
        // The buffer kept between names holds nothing of the last one.
        EXPECT_FALSE(any_case.matches(u"zzzzzzzzzzzzzzzzzzzzzzzzz")) << shown;
        EXPECT_EQ(any_case.matches(c.name), c.any_case) << shown;
    }
    NameMask any_case(u"*.dll", table.data());
    EXPECT_FALSE(any_case.matches(nullptr));
}

TEST(FolderOutcome, FromThePlatformsAnswers) {
    const struct {
        int directory_error;
        bool listed;
        std::size_t hits;
        const char* outcome;
    } cases[] = {
        {0, true, 12, "scanned"},
        {EACCES, true, 1, "scanned"},  // a read-only folder is a folder
        {0, true, 0, "no match"},
        {EACCES, true, 0, "no match"},
        {ENOENT, false, 0, "folder not found"},
        {ENOTDIR, false, 0, "not a folder"},
        {0, false, 0, "cannot be read"},
        {ENOMEM, false, 0, "cannot be read"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(folder_outcome_name(folder_outcome(c.directory_error, c.listed, c.hits)), c.outcome)
            << c.directory_error << " " << c.listed << " " << c.hits;
    EXPECT_STREQ(folder_outcome_name(FolderOutcome::run_refused), "run refused");
}

TEST(FolderOutcome, JsonHoldsOneObjectPerEntry) {
    std::vector<FolderScanRecord> scans(2);
    scans[0] = {u"%ProgramFiles%\\Ünï=*.dll", u"C:\\Program Files\\Ünï", u"*.dll", FolderOutcome::scanned, 3};
    scans[1] = {u"C:\\gone", u"C:\\gone", u"*.*", FolderOutcome::folder_not_found, 0};
    EXPECT_EQ(folder_scans_json(scans).dump(),
              "[{\"entry\":\"%ProgramFiles%\\\\\xC3\x9Cn\xC3\xAF=*.dll\",\"folder\":\"C:\\\\Program Files\\\\\xC3\x9Cn\xC3\xAF\","
              "\"mask\":\"*.dll\",\"outcome\":\"scanned\",\"hits\":3},"
              "{\"entry\":\"C:\\\\gone\",\"folder\":\"C:\\\\gone\",\"mask\":\"*.*\",\"outcome\":\"folder not found\",\"hits\":0}]");
    EXPECT_EQ(folder_scans_json({}).dump(), "[]");
}

TEST(FolderOutcome, CompareShowsOnlyWhatBothReportsTell) {
    ReportRecord json_report, text_report;
    json_report.folder_scans = std::vector<FolderScanOutcome>{{"C:\\App=*.dll", "scanned", 1}};
    ReportRecord other = json_report;
    other.folder_scans->front().outcome = "no match";
    other.folder_scans->front().hits = 0;
    std::vector<ReportChange> changes;
    ChangeList out(&changes);
    out.section("folders");
    compare_folder_outcomes(json_report, text_report, out);
    compare_folder_outcomes(text_report, json_report, out);
    compare_folder_outcomes(json_report, json_report, out);
    EXPECT_TRUE(changes.empty());
    compare_folder_outcomes(json_report, other, out);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].section, "folders");
    EXPECT_EQ(changes[0].subject, "C:\\App=*.dll");
    EXPECT_EQ(changes[0].field, "outcome");
    EXPECT_EQ(changes[0].old_value, "scanned, 1 file");
    EXPECT_EQ(changes[0].new_value, "no match");
}

}  // namespace
