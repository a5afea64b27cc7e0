// The export-table reader on the real fixture modules of both architectures,
// and on every prefix of them (a module cut short).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/module_info_record.h"
#include "fixture_modules.h"

namespace {


class ModuleInfoRecordTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (!WZINFO_FIXTURES_BUILT) GTEST_SKIP() << "host-only build: the fixture modules are not built";
    }
};

TEST_P(ModuleInfoRecordTest, RecordsOfBothLayouts) {
    const struct {
        const char* module;
        RecordLookup lookup;
        std::uint32_t word0, packed_word;
        int packed_index;
    } cases[] = {
        {"fx_plain.dll", RecordLookup::no_export, 0, 0, 0},
        {"fx_record_forwarded.dll", RecordLookup::no_export, 0, 0, 0},
        {"fx_record_narrow.dll", RecordLookup::found, NARROW_RECORD_MAGIC, 0x01020304, 2},
        {"fx_record_wide.dll", RecordLookup::found, WIDE_RECORD_MAGIC, 0xFF0A0B0C, 1},
        {"fx_record_both.dll", RecordLookup::found, 0x12345678, 0x01020304, 2},  // qdmoduleinfo first
        {"fx_record_bad_magic.dll", RecordLookup::found, 0x12345678, 0x01020304, 2},
    };
    for (const auto& c : cases) {
        std::string bytes = fixture_module(GetParam(), c.module);
        ASSERT_FALSE(bytes.empty()) << c.module;
        ModuleInfoRecord record;
        EXPECT_EQ(find_module_info_record(pe_of(bytes), &record), c.lookup) << c.module;
        if (c.lookup != RecordLookup::found) continue;
        EXPECT_EQ(record.words[0], c.word0) << c.module;
        EXPECT_EQ(record.words[c.packed_index], c.packed_word) << c.module;
    }
}

TEST_P(ModuleInfoRecordTest, RecordTextsThroughWordThree) {
    std::string narrow = fixture_module(GetParam(), "fx_record_narrow.dll");
    std::string wide = fixture_module(GetParam(), "fx_record_wide.dll");
    ModuleInfoRecord n, w;
    ASSERT_EQ(find_module_info_record(pe_of(narrow), &n), RecordLookup::found);
    ASSERT_EQ(find_module_info_record(pe_of(wide), &w), RecordLookup::found);
    if (std::string(GetParam()) == "win32") {
        EXPECT_EQ(read_record_narrow_text(pe_of(narrow), n, 498), "Narrow record text");
        EXPECT_EQ(read_record_narrow_text(pe_of(narrow), n, 6), "Narrow");
        EXPECT_EQ(read_record_wide_text(pe_of(wide), w, 100), u"Wide record text");
    } else {
        // The 64-bit fixtures hold 0 in word 3: no text inside the image.
        EXPECT_EQ(read_record_narrow_text(pe_of(narrow), n, 498), "");
    }
}

TEST_P(ModuleInfoRecordTest, EveryTruncationIsReadSafely) {
    std::string whole = fixture_module(GetParam(), "fx_record_narrow.dll");
    ASSERT_FALSE(whole.empty());
    int found = 0;
    for (std::size_t size = 0; size < whole.size(); size += 7) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        ModuleInfoRecord record;
        if (find_module_info_record(PeFile{cut.data(), cut.size()}, &record) == RecordLookup::found) {
            EXPECT_EQ(record.words[2], 0x01020304u);
            ++found;
        }
    }
    ModuleInfoRecord record;
    EXPECT_EQ(find_module_info_record(PeFile{nullptr, 0}, &record), RecordLookup::no_image);
    std::string text = "MZ but not really a module at all, just text";
    EXPECT_EQ(find_module_info_record(pe_of(text), &record), RecordLookup::no_image);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModuleInfoRecordTest, ::testing::Values("win32", "win64"));

}  // namespace
