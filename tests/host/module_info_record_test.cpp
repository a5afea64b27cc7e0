// The export-table reader on the real fixture modules of both architectures,
// and on every prefix of them (a module cut short).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <optional>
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

// The look-up a name at a time, section by section, as a plain reading of
// the format: the one-pass search must find the same record on every
// damaged copy of the fixtures.
struct ReferenceImage {
    const std::vector<std::uint8_t>& b;
    std::uint64_t sections = 0, size_of_image = 0, size_of_headers = 0;
    std::uint32_t count = 0, export_rva = 0, export_size = 0;
    bool has(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
    std::uint32_t u32(std::uint64_t at) const {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    }
    std::optional<std::uint64_t> offset(std::uint64_t rva, std::uint64_t n) const {
        if (rva + n > size_of_image) return std::nullopt;
        if (rva + n <= size_of_headers) return has(rva, n) ? std::optional<std::uint64_t>(rva) : std::nullopt;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t s = sections + 40ull * i, va = u32(s + 12), raw = u32(s + 16);
            if (rva < va || rva - va >= raw) continue;
            if (rva - va + n > raw || !has(u32(s + 20) + (rva - va), n)) return std::nullopt;
            return u32(s + 20) + (rva - va);
        }
        return std::nullopt;
    }
};

std::optional<std::uint32_t> reference_record_word0(const std::vector<std::uint8_t>& b) {
    ReferenceImage img{b};
    if (!img.has(0, 64) || b[0] != 'M' || b[1] != 'Z') return std::nullopt;
    std::uint64_t pe = img.u32(0x3C);
    if (!img.has(pe, 24) || std::memcmp(b.data() + pe, "PE\0\0", 4) != 0) return std::nullopt;
    std::uint64_t opt = pe + 24, optional_size = b[pe + 20] | (b[pe + 21] << 8);
    if (!img.has(opt, optional_size) || optional_size < 2) return std::nullopt;
    unsigned magic = b[opt] | (b[opt + 1] << 8);
    std::uint64_t dirs = magic == 0x10b ? opt + 96 : opt + 112;
    if ((magic != 0x10b && magic != 0x20b) || optional_size < dirs - opt) return std::nullopt;
    img.size_of_image = img.u32(opt + 56);
    img.size_of_headers = img.u32(opt + 60);
    if (img.u32(dirs - 4) >= 1 && dirs + 8 <= opt + optional_size) {
        img.export_rva = img.u32(dirs);
        img.export_size = img.u32(dirs + 4);
    }
    img.sections = opt + optional_size;
    img.count = b[pe + 6] | (b[pe + 7] << 8);
    if (!img.has(img.sections, 40ull * img.count) || img.export_rva == 0) return std::nullopt;
    auto dir = img.offset(img.export_rva, 40);
    if (!dir) return std::nullopt;
    std::uint32_t functions_n = img.u32(*dir + 20), names_n = img.u32(*dir + 24);
    auto functions = img.offset(img.u32(*dir + 28), 4ull * functions_n);
    auto names = img.offset(img.u32(*dir + 32), 4ull * names_n);
    auto ordinals = img.offset(img.u32(*dir + 36), 2ull * names_n);
    if (!functions || !names || !ordinals) return std::nullopt;
    for (const char* name : {"qdmoduleinfo", "wzmoduleinfo"}) {
        for (std::uint32_t i = 0; i < names_n; ++i) {
            auto text = img.offset(img.u32(*names + 4ull * i), 13);
            if (!text || std::memcmp(b.data() + *text, name, 13) != 0) continue;
            unsigned index = b[*ordinals + 2ull * i] | (b[*ordinals + 2ull * i + 1] << 8);
            if (index >= functions_n) break;
            std::uint32_t rva = img.u32(*functions + 4ull * index);
            if (rva >= img.export_rva && rva - img.export_rva < img.export_size) break;
            auto at = img.offset(rva, 16);
            if (at) return img.u32(*at);
            break;
        }
    }
    return std::nullopt;
}

TEST_P(ModuleInfoRecordTest, EveryDamagedByteFindsWhatTheNameByNameLookupFinds) {
    for (const char* module : {"fx_record_both.dll", "fx_record_wide.dll", "fx_record_forwarded.dll"}) {
        std::string whole = fixture_module(GetParam(), module);
        ASSERT_FALSE(whole.empty()) << module;
        std::vector<std::uint8_t> bytes(whole.begin(), whole.end());
        int differ = 0;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::uint8_t kept = bytes[at];
            for (std::uint8_t value : {std::uint8_t(0), std::uint8_t(0xFF), std::uint8_t(kept + 1), std::uint8_t(kept ^ 0x20)}) {
                bytes[at] = value;
                ModuleInfoRecord record;
                bool found = find_module_info_record(PeFile{bytes.data(), bytes.size()}, &record) == RecordLookup::found;
                auto expected = reference_record_word0(bytes);
                if (found != expected.has_value() || (found && record.words[0] != *expected)) ++differ;
            }
            bytes[at] = kept;
        }
        EXPECT_EQ(differ, 0) << module;
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ModuleInfoRecordTest, ::testing::Values("win32", "win64"));

}  // namespace
