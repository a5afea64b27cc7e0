// The compact list of a report's file lines: every field of a record comes
// back as it went in, across the list's blocks, and a rewrite of every
// record keeps their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sections/file_line/file_record_list.h"

namespace {

FileRecord listed_module(std::string path) {
    FileRecord f;
    f.path = std::move(path);
    f.outcome = FileOutcome::module;
    f.file_version = "10.0.19041.1";
    f.file_version_string = "10.0.19041.1 (WinBuild.160101.0800)";
    f.build_letter = 'D';
    return f;
}

// Records that each set what another leaves out: an absent text against an
// empty one, a length that takes more than one byte to write, bytes that
// are no text (NUL, 0xFF), a signature with some of its lines, details.
std::vector<FileRecord> hard_records() {
    std::vector<FileRecord> records;
    records.emplace_back();  // all at its defaults: unreadable, no texts
    FileRecord missing;
    missing.path = "C:\\gone.dll";
    missing.outcome = FileOutcome::not_found;
    records.push_back(missing);
    FileRecord empty_texts = listed_module("");
    empty_texts.file_version = "";
    empty_texts.module_info_version = "";
    empty_texts.special_build = true;  // "(unknown)": the flag without its text
    records.push_back(empty_texts);
    FileRecord full = listed_module(std::string(300, 'p') + std::string("\0\xFF", 2));
    full.module_info_version = "1.2.3.4";
    full.special_build = true;
    full.special_build_text = "private";
    full.sha256 = std::string(64, 'a');
    SignatureRecord signature;
    signature.verdict = "signed (catalog)";
    signature.signed_at = "none";
    signature.catalog = "";
    full.signature = signature;
    full.details = {{"owner", "x"}, {"", std::string(200, 'v')}};
    full.entry = "C:\\Program Files\\*.dll";
    full.relative = "sub\\a.dll";
    records.push_back(full);
    FileRecord raw;
    raw.path = "odd";
    raw.raw = "whatever the line said";
    records.push_back(raw);
    FileRecord only_relative;
    only_relative.outcome = FileOutcome::not_a_module;
    only_relative.relative = "";
    records.push_back(only_relative);
    return records;
}

TEST(FileRecordList, EveryFieldComesBack) {
    std::vector<FileRecord> records = hard_records();
    FileRecordList list;
    for (const FileRecord& f : records) list.push_back(f);
    ASSERT_EQ(list.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_TRUE(list[i] == records[i]) << "record " << i;
    std::size_t n = 0;
    for (const FileRecord& f : list) EXPECT_TRUE(f == records[n++]) << "record " << n - 1;
    EXPECT_EQ(n, records.size());
}

// Enough records for many blocks, with one larger than a block between
// them, read back in any order and rewritten.
TEST(FileRecordList, ManyBlocksReadBackAndRewrite) {
    std::vector<FileRecord> records;
    for (int i = 0; i < 20000; ++i) records.push_back(listed_module("C:\\Vendor\\module_" + std::to_string(i) + ".dll"));
    records[7000].path = std::string(600 << 10, 'x');
    records[7000].details = {{"big", std::string(70000, 'd')}};
    FileRecordList list;
    for (const FileRecord& f : records) list.push_back(f);
    ASSERT_EQ(list.size(), records.size());
    for (std::size_t i : {std::size_t{19999}, std::size_t{0}, std::size_t{7000}, std::size_t{6999}, std::size_t{7001}})
        EXPECT_TRUE(list[i] == records[i]) << "record " << i;

    list.update([](FileRecord& f) { f.path += "!"; });
    ASSERT_EQ(list.size(), records.size());
    std::size_t i = 0;
    for (const FileRecord& f : list) {
        records[i].path += "!";
        ASSERT_TRUE(f == records[i]) << "record " << i;
        ++i;
    }
    list.push_back(listed_module("after"));
    EXPECT_EQ(list[records.size()].path, "after");
}

TEST(FileRecordList, EmptyListAndListOfRecords) {
    FileRecordList none;
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none.begin() == none.end());
    none.update([](FileRecord&) { ADD_FAILURE() << "no record to rewrite"; });
    FileRecordList two = {listed_module("a"), listed_module("b")};
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].path, "b");
}

}  // namespace
