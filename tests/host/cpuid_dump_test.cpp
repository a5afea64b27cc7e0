/*
 * Runs collect_cpuid against a FakeProcessor and checks the byte count, the records and the text
 * cpuid_dump_text makes of them, plus the output of report_cpuid_section. As these tests use it,
 * the collector asks once to count leaves and size its array, then asks again to fill it. A leaf's
 * sequences entries answer its earliest askings, and leaves answers the rest. dump copies the
 * returned records into a vector and frees them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake_processor.h"
#include "report_test_support.h"
#include "sections/cpuid_info/cpuid_dump.h"

// Cases that need a processor answering differently on the second asking,
// and the section frame; fixed answers are data in cpuid_cases/.
namespace {

// Needs twelve readable bytes, and the words keep the string's order, so the first four characters
// land in EBX.
CpuidRegisters vendor(std::uint32_t highest, const char* twelve) {
    std::uint32_t w[3];
    std::memcpy(w, twelve, 12);
    return {highest, w[0], w[2], w[1]};  // EBX, EDX, ECX order
}

struct Dump {
    std::vector<CpuidRecord> records;
    std::int32_t size = 0;
    std::string text;
};

Dump dump(FakeProcessor& cpu) {
    Dump d;
    CpuidRecord* records = nullptr;
    collect_cpuid(cpu.port(), &records, &d.size);
    if (records) {
        // size counts bytes at 20 per record, so 100 bytes give five records.
        d.records.assign(records, records + d.size / 20);
        d.text = cpuid_dump_text(records, d.size);
        std::free(records);
    }
    return d;
}

// Only newline-ended pieces count, so the section's closing blank line becomes an empty entry.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    return out;
}

FakeProcessor intel(std::uint32_t highest_standard, std::uint32_t leaf2_rounds) {
    FakeProcessor cpu;
    cpu.leaves[0] = vendor(highest_standard, "GenuineIntel");
    for (std::uint32_t leaf = 1; leaf <= highest_standard; ++leaf) cpu.leaves[leaf] = {leaf * 0x11, leaf, 0xabc, 0xdef};
    // The low byte is how often leaf 2 must be asked. Leaf 2 is set even when highest_standard is
    // below 2, yet intel(0, 0) still dumps leaf 0 alone.
    cpu.leaves[2].eax = 0x00feff00 | leaf2_rounds;
    return cpu;
}

TEST(CpuidDump, LeafTwoIsAskedAsOftenAsItSays) {
    FakeProcessor cpu = intel(4, 3);
    CpuidRegisters first{0x00feff03, 1, 1, 1}, second{0x00feff03, 2, 2, 2}, third{0x00feff03, 3, 3, 3};
    cpu.sequences[2] = {first /* counting pass */, first, second, third};
    Dump d = dump(cpu);
    std::vector<std::string> l = lines(d.text);
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[2], "00000002 : 00feff03 00000001 00000001 00000001");
    EXPECT_EQ(l[3], "00000002 : 00feff03 00000002 00000002 00000002");
    EXPECT_EQ(l[4], "00000002 : 00feff03 00000003 00000003 00000003");
    EXPECT_EQ(l[5].substr(0, 8), "00000003");
}

TEST(CpuidDump, ByteCountsOutsideWholeRecordsPrintOnlyWholeRecords) {
    CpuidRecord records[3] = {{5, 1, 2, 3, 4}, {6, 1, 2, 3, 4}, {7, 1, 2, 3, 4}};
    const struct { std::int32_t size; std::size_t lines; } cases[] = {{60, 3}, {59, 2}, {41, 2}, {19, 0}, {0, 0}, {-20, 0}};
    for (const auto& c : cases) EXPECT_EQ(lines(cpuid_dump_text(records, c.size)).size(), c.lines) << c.size;
}

TEST(CpuidDump, MoreLeavesOnTheSecondAskingNeverOverrunTheArray) {
    FakeProcessor cpu = intel(20, 1);
    cpu.sequences[0] = {vendor(2, "GenuineIntel")};  // counting pass sees 3 leaves
    cpu.sequences[2] = {{0x00feff01, 0, 0, 0}};
    cpu.leaves[0x80000000] = vendor(0x80000004, "GenuineIntel");
    cpu.sequences[0x80000000] = {vendor(0x80000001, "GenuineIntel")};  // then 2 more
    Dump d = dump(cpu);  // the sanitizer catches a write past the array
    // Counting saw leaves 0 to 2 and two extended leaves, so only five records fit, however many
    // leaves the second asking reports.
    EXPECT_EQ(d.size, 5 * 20);
    EXPECT_EQ(d.records.size(), 5u);
}

TEST(CpuidDump, FewerLeavesOnTheSecondAskingShrinkTheSize) {
    FakeProcessor cpu = intel(2, 1);
    cpu.sequences[0] = {vendor(9, "GenuineIntel")};
    Dump d = dump(cpu);
    // Counting saw highest leaf 9, but filling stops at leaf 2, so size reports only the three
    // records written.
    EXPECT_EQ(d.records.size(), 3u);
    EXPECT_EQ(lines(d.text).size(), 3u);
}

TEST(CpuidDump, NoCpuidOrNoPlaceGivesNothing) {
    FakeProcessor cpu = intel(1, 0);
    cpu.has_cpuid = false;
    // A non-null pointer and a nonzero size show that both outputs are reset. The two calls after
    // must return without crashing when one output is null.
    CpuidRecord* records = reinterpret_cast<CpuidRecord*>(1);
    std::int32_t size = 7;
    collect_cpuid(cpu.port(), &records, &size);
    EXPECT_EQ(records, nullptr);
    EXPECT_EQ(size, 0);
    collect_cpuid(cpu.port(), nullptr, &size);
    collect_cpuid(cpu.port(), &records, nullptr);

    CapturedReport report;
    report_cpuid_section(cpu.port());
    EXPECT_EQ(report.both(), "CPUID info\n\n");
}

TEST(CpuidDump, SectionClosesWithAnEmptyLine) {
    FakeProcessor cpu = intel(0, 0);
    CapturedReport report;
    report_cpuid_section(cpu.port());
    EXPECT_EQ(report.both(), "CPUID info\n\n00000000 : 00000000 [GenuineIntel]\n\n");
}

}  // namespace
