// Report pairs as data: each file in compare_cases/ holds an old report, a
// new report (text or JSON) and the changes wzcompare must show, after the
// lines "-- old --", "-- new --" and "-- changes --"; lines before the first
// describe the case. Every pair is read with LF and with CR LF line ends.
// After an intended change, WZINFO_FIX_TESTS=1 rewrites the expected parts
// (target fix-compare-cases); review the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compare/change_print.h"
#include "compare/report_load.h"

namespace {

namespace fs = std::filesystem;

const std::string OLD_MARK = "-- old --\n", NEW_MARK = "-- new --\n", CHANGES_MARK = "-- changes --\n";

struct CompareCase {
    std::string head;  // up to and with the "-- changes --" line
    std::string old_report, new_report, expected;
};

bool read_case(const fs::path& file, CompareCase* c) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string text = bytes.str();
    std::size_t old_at = text.find(OLD_MARK), new_at = text.find(NEW_MARK), changes_at = text.find(CHANGES_MARK);
    if (old_at == std::string::npos || new_at == std::string::npos || changes_at == std::string::npos) return false;
    c->old_report = text.substr(old_at + OLD_MARK.size(), new_at - old_at - OLD_MARK.size());
    c->new_report = text.substr(new_at + NEW_MARK.size(), changes_at - new_at - NEW_MARK.size());
    c->head = text.substr(0, changes_at + CHANGES_MARK.size());
    c->expected = text.substr(changes_at + CHANGES_MARK.size());
    return true;
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

ReportRecord load(const std::string& bytes) {
    ReportRecord report;
    std::string error;
    EXPECT_TRUE(load_report(bytes, &report, &error)) << error;
    return report;
}

TEST(CompareCases, EveryPairGivesItsChanges) {
    const char* fix = std::getenv("WZINFO_FIX_TESTS");
    bool fixing = fix && *fix == '1';
    int files = 0;
    for (const auto& entry : fs::directory_iterator(WZINFO_COMPARE_CASES)) {
        if (entry.path().extension() != ".test") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        CompareCase c;
        ASSERT_TRUE(read_case(entry.path(), &c)) << "no lines " << OLD_MARK << NEW_MARK << CHANGES_MARK;
        std::string shown = changes_text(compare_reports(load(c.old_report), load(c.new_report)));
        if (fixing) {
            std::ofstream(entry.path(), std::ios::binary) << c.head << shown;
            continue;
        }
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(changes_text(compare_reports(load(with_crlf(c.old_report)), load(with_crlf(c.new_report)))),
                  c.expected)
            << "with CR LF line ends";
        // Each report is equal to itself, whatever it holds.
        EXPECT_TRUE(compare_reports(load(c.old_report), load(c.old_report)).empty());
        EXPECT_TRUE(compare_reports(load(c.new_report), load(c.new_report)).empty());
    }
    EXPECT_GT(files, 0) << "no case found in " << WZINFO_COMPARE_CASES;
}

}  // namespace
