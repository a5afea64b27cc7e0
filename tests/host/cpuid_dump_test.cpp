#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fake_processor.h"
#include "report_test_support.h"
#include "sysinfo/cpuid_dump.h"

namespace {

// Four registers holding 16 bytes of text, low byte first.
CpuidRegisters text_registers(const char* sixteen) {
    std::uint32_t w[4] = {};
    std::memcpy(w, sixteen, std::min<std::size_t>(16, std::strlen(sixteen)));
    return {w[0], w[1], w[2], w[3]};
}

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
        d.records.assign(records, records + d.size / 20);
        CapturedReport report;
        print_cpuid(records, d.size);
        d.text = report.both();
        std::free(records);
    }
    return d;
}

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
    cpu.leaves[2].eax = 0x00feff00 | leaf2_rounds;
    return cpu;
}

TEST(CpuidDump, StandardLeavesGiveOneVendorLineAndOneLineEach) {
    FakeProcessor cpu = intel(13, 1);
    Dump d = dump(cpu);
    ASSERT_EQ(d.records.size(), 14u);
    std::vector<std::string> l = lines(d.text);
    ASSERT_EQ(l.size(), 14u);
    EXPECT_EQ(l[0], "00000000 : 0000000D [GenuineIntel]");
    EXPECT_EQ(l[1], "00000001 : 00000011 00000001 00000abc 00000def");
    EXPECT_EQ(l[13], "0000000D : 000000dd 0000000d 00000abc 00000def");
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

TEST(CpuidDump, ExtendedRangeWithItsNameText) {
    FakeProcessor cpu = intel(1, 1);
    cpu.leaves[0x80000000] = vendor(0x80000008, "AuthenticAMD");
    cpu.leaves[0x80000001] = {1, 2, 3, 4};
    cpu.leaves[0x80000002] = text_registers("  Brand Name of ");
    cpu.leaves[0x80000003] = text_registers("the processor, 4");
    cpu.leaves[0x80000004] = text_registers("8 bytes");
    Dump d = dump(cpu);
    EXPECT_EQ(d.records.size(), 2u + 9u);
    std::vector<std::string> l = lines(d.text);
    ASSERT_EQ(l.size(), 2u + 7u);
    EXPECT_EQ(l[2], "80000000 : 80000008 [AuthenticAMD]");
    EXPECT_EQ(l[3], "80000001 : 00000001 00000002 00000003 00000004");
    EXPECT_EQ(l[4], "  Brand Name of the processor, 48 bytes");
    EXPECT_EQ(l[5], "80000005 : 00000000 00000000 00000000 00000000");
    EXPECT_EQ(l[8].substr(0, 8), "80000008");
}

TEST(CpuidDump, TransmetaRangeWithItsSixtyFourByteNameText) {
    FakeProcessor cpu = intel(0, 0);
    cpu.leaves[0x80860000] = vendor(0x80860007, "TransmetaCPU");
    cpu.leaves[0x80860003] = text_registers("Transmeta(tm) Cr");
    cpu.leaves[0x80860004] = text_registers("usoe(tm) Process");
    cpu.leaves[0x80860005] = text_registers("or TM5800 with a");
    cpu.leaves[0x80860006] = text_registers(" long name text!");
    Dump d = dump(cpu);
    std::vector<std::string> l = lines(d.text);
    ASSERT_EQ(l.size(), 1u + 5u);
    EXPECT_EQ(l[1], "80860000 : 80860007 [TransmetaCPU]");
    EXPECT_EQ(l[4], "Transmeta(tm) Crusoe(tm) Processor TM5800 with a long name text!");
    EXPECT_EQ(l[5].substr(0, 8), "80860007");
}

TEST(CpuidDump, RangesWhoseUpperHalfIsWrongAreLeftOut) {
    FakeProcessor cpu = intel(1, 0);
    cpu.leaves[0x80000000] = {0x00000008, 0, 0, 0};
    cpu.leaves[0x80860000] = {0x80870001, 0, 0, 0};
    Dump d = dump(cpu);
    EXPECT_EQ(d.records.size(), 2u);
    EXPECT_EQ(lines(d.text).size(), 2u);
}

TEST(CpuidDump, NameTextWithoutItsLastLeafIsNeverPrinted) {
    FakeProcessor cpu = intel(0, 0);
    cpu.leaves[0x80000000] = vendor(0x80000003, "GenuineIntel");
    cpu.leaves[0x80000002] = text_registers("Never printed   ");
    Dump d = dump(cpu);
    EXPECT_EQ(d.records.size(), 5u);
    EXPECT_EQ(lines(d.text).size(), 3u);  // leaf 0, 0x80000000, 0x80000001
    EXPECT_EQ(d.text.find("Never"), std::string::npos);
}

TEST(CpuidDump, ByteCountsOutsideWholeRecordsPrintOnlyWholeRecords) {
    CpuidRecord records[3] = {{5, 1, 2, 3, 4}, {6, 1, 2, 3, 4}, {7, 1, 2, 3, 4}};
    const struct { std::int32_t size; std::size_t lines; } cases[] = {{60, 3}, {59, 2}, {41, 2}, {19, 0}, {0, 0}, {-20, 0}};
    for (const auto& c : cases) {
        CapturedReport report;
        print_cpuid(records, c.size);
        EXPECT_EQ(lines(report.both()).size(), c.lines) << c.size;
    }
}

TEST(CpuidDump, MoreLeavesOnTheSecondAskingNeverOverrunTheArray) {
    FakeProcessor cpu = intel(20, 1);
    cpu.sequences[0] = {vendor(2, "GenuineIntel")};  // counting pass sees 3 leaves
    cpu.sequences[2] = {{0x00feff01, 0, 0, 0}};
    cpu.leaves[0x80000000] = vendor(0x80000004, "GenuineIntel");
    cpu.sequences[0x80000000] = {vendor(0x80000001, "GenuineIntel")};  // then 2 more
    Dump d = dump(cpu);  // the sanitizer catches a write past the array
    EXPECT_EQ(d.size, 5 * 20);
    EXPECT_EQ(d.records.size(), 5u);
}

TEST(CpuidDump, FewerLeavesOnTheSecondAskingShrinkTheSize) {
    FakeProcessor cpu = intel(2, 1);
    cpu.sequences[0] = {vendor(9, "GenuineIntel")};
    Dump d = dump(cpu);
    EXPECT_EQ(d.records.size(), 3u);
    EXPECT_EQ(lines(d.text).size(), 3u);
}

TEST(CpuidDump, NoCpuidOrNoPlaceGivesNothing) {
    FakeProcessor cpu = intel(1, 0);
    cpu.has_cpuid = false;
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
