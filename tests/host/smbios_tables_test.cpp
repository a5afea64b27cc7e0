/*
 * Feeds SMBIOS table images to read_smbios_facts and compares each extracted text, or its absence,
 * with the expected values. Images come either from hex files under WZINFO_SMBIOS_TABLES or from
 * inline hex text, and the hex_bytes helpers turn both into bytes. shown makes each optional
 * comparable as a string, and expect_facts checks all seven facts at once, tagging each failure
 * with the case name. The tests cover real and damaged images, every prefix of one real image, and
 * hand-built structures that probe where the walk through the structures stops.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "hex_bytes.h"
#include "sysinfo/smbios_tables.h"

namespace {

std::string shown(const std::optional<WideText>& text) {
    if (!text) return "(absent)";
    // Each wide unit is narrowed to a single char, so a decoded non-ASCII character becomes one
    // byte, as the UTF-8 case below expects.
    return std::string(text->begin(), text->end());  // the tables' texts are ASCII
}

std::string shown(const std::optional<std::pair<std::uint8_t, std::uint8_t>>& version) {
    if (!version) return "(absent)";
    return std::to_string(version->first) + "." + std::to_string(version->second);
}

struct Expected {
    const char* version;
    const char* bios_vendor;
    const char* bios_version;
    const char* bios_date;
    const char* maker;
    const char* model;
    const char* family;
};

void expect_facts(const SmbiosFacts& f, const Expected& e, const std::string& what) {
    EXPECT_EQ(shown(f.version), e.version) << what;
    EXPECT_EQ(shown(f.bios_vendor), e.bios_vendor) << what;
    EXPECT_EQ(shown(f.bios_version), e.bios_version) << what;
    EXPECT_EQ(shown(f.bios_date), e.bios_date) << what;
    EXPECT_EQ(shown(f.maker), e.maker) << what;
    EXPECT_EQ(shown(f.model), e.model) << what;
    EXPECT_EQ(shown(f.family), e.family) << what;
}

std::vector<std::uint8_t> table_file(const std::string& name) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A failed read is reported with the helper's message but does not stop the test, so the
    // caller's size assertion is what stops a case with an empty result.
    EXPECT_TRUE(bytes_from_hex_file(std::string(WZINFO_SMBIOS_TABLES) + "/" + name, &bytes, &error)) << error;
    return bytes;
}

// The same text that shown gives for a missing value, so rows in the case tables can mark absent
// facts with A.
const char* const A = "(absent)";

TEST(SmbiosTables, FactsOfTableImages) {
    const struct {
        const char* file;
        Expected expected;
    } cases[] = {
        {"desktop.hex",
         {"3.3", "American Megatrends International, LLC.", "F.20", "03/14/2023", "Example Computers Inc.", "Tower 7090",
          "Tower 7000 Series"}},
        {"wine_without_dmi.hex", {"2.4", A, A, A, A, A, A}},
        {"cut_short.hex", {"3.3", "Vendor", "1.2", "01/02/2020", "Maker", A, A}},
        {"string_past_strings.hex", {"3.3", "Vendor", "1.2", A, "Maker", A, A}},
        {"length_past_table.hex", {"3.3", "Vendor", "1.2", "01/02/2020", A, A, A}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = table_file(c.file);
        // Catches an empty or truncated load, which would otherwise show up only as a run of
        // absent facts.
        ASSERT_GT(bytes.size(), 8u) << c.file;
        expect_facts(read_smbios_facts(bytes.data(), bytes.size()), c.expected, c.file);
    }
}

// Every cut of a real table reads without a step past its end (the
// sanitizers watch an exact-size copy), and what it gives is the whole
// table's fact or nothing.
TEST(SmbiosTables, EveryPrefixOfARealTableReadsSafely) {
    std::vector<std::uint8_t> whole = table_file("desktop.hex");
    SmbiosFacts full = read_smbios_facts(whole.data(), whole.size());
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        // Each cut is a fresh vector of exactly size bytes, so any read past its end leaves the
        // allocation where the sanitizers see it; the cast gives the iterator offset a signed
        // type.
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        SmbiosFacts f = read_smbios_facts(cut.data(), cut.size());
        // Only the six strings are compared, and only those a cut still yields; the version is not
        // checked here.
        for (auto member : {&SmbiosFacts::bios_vendor, &SmbiosFacts::bios_version, &SmbiosFacts::bios_date,
                            &SmbiosFacts::maker, &SmbiosFacts::model, &SmbiosFacts::family})
            if (f.*member) {
                EXPECT_EQ(f.*member, full.*member) << "cut at " << size;
            }
    }
    // A null pointer with size zero must read as an empty table.
    EXPECT_FALSE(read_smbios_facts(nullptr, 0).maker);
}

TEST(SmbiosTables, OddStructures) {
    const struct {
        const char* what;
        const char* text;
        Expected expected;
    } cases[] = {
        {"a structure shorter than its header ends the walk",
         "00 03 00 00 0e 00 00 00  05 02 00 00 00 00  01 05 01 00 01 \"M\" 00 00", {"3.0", A, A, A, A, A, A}},
        {"the end-of-table structure ends the walk",
         "00 03 00 00 0e 00 00 00  7f 04 00 00 00 00  01 05 01 00 01 \"M\" 00 00", {"3.0", A, A, A, A, A, A}},
        {"the first structure of a type counts",
         "00 03 00 00 10 00 00 00  01 05 01 00 01 \"M\" 00 00  01 05 02 00 01 \"N\" 00 00", {"3.0", A, A, A, "M", A, A}},
        {"a field past a short structure is absent, not read from its strings",
         "00 03 00 00 0a 00 00 00  01 05 01 00 02  01 00 \"N\" 00 00", {"3.0", A, A, A, "N", A, A}},
        {"a blank string is absent", "00 03 00 00 09 00 00 00  01 05 01 00 01 \"  \" 00 00", {"3.0", A, A, A, A, A, A}},
        {"a table longer than its header says is read as far as the header says",
         "00 03 00 00 04 00 00 00  01 05 01 00 01 \"M\" 00 00", {"3.0", A, A, A, A, A, A}},
        {"no table without its whole header", "00 03 00 00 00 00 00", {A, A, A, A, A, A, A}},
        {"strings as UTF-8",
         "00 03 00 00 0c 00 00 00  01 05 01 00 01 \"Caf\" c3 a9 00 00", {"3.0", A, A, A, "Caf\xE9", A, A}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // Stop at a malformed hex string, since an empty buffer would pass every case that expects
        // absent facts.
        ASSERT_TRUE(bytes_from_hex_text(c.text, &bytes, &error)) << error;
        SmbiosFacts f = read_smbios_facts(bytes.data(), bytes.size());
        expect_facts(f, c.expected, c.what);
    }
}

}  // namespace
