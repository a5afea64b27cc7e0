/*
 * Checks how derive_system_summary turns raw PlatformFacts and a clock rate into the Windows info
 * section, and how the clock estimate and the time stamp counter check behave on a FakeProcessor.
 * nt_x64 supplies the facts of a 64-bit NT 10 machine, with applies one change to a copy, and
 * section captures the printed text so that each case compares its OS, processor and memory lines.
 * Further tables pin down the platform code and the rounding of memory to megabytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "fake_processor.h"
#include "report_test_support.h"
#include "sections/windows_info/system_summary.h"

namespace {

PlatformFacts nt_x64() {
    PlatformFacts f;
    f.platform_id = 2;
    f.major = 10;
    f.minor = 0;
    f.build_number = 19045;
    f.processor_architecture = 9;
    f.processor_count = 8;
    f.processor_type = 8664;
    f.processor_level = 6;
    // In the section, level 6 and revision 0x170A print as 6.23.10, the revision's high byte and
    // then its low byte.
    f.processor_revision = 0x170A;
    f.total_physical_bytes = 8ull << 30;
    return f;
}

std::string section(const SystemSummary& s, bool x64) {
    CapturedReport report;
    print_windows_info(s, x64);
    return report.both();
}

struct SectionCase {
    const char* what;
    PlatformFacts facts;
    bool x64_program;
    const char* os_line;
    const char* processor_line;
    const char* memory_line;
};

// The change is made on the copy and the copy returned, so a case row can build its facts in one
// expression.
PlatformFacts with(PlatformFacts f, void (*change)(PlatformFacts&)) {
    change(f);
    return f;
}

TEST(SystemSummary, SectionLinesFromPlatformFacts) {
    const SectionCase cases[] = {
        {"NT x64 in the 64-bit program", nt_x64(), true, "Windows NT 10.0.19045", "(8) x64 6.23.10 ~3000 MHz", "8192"},
        {"NT x64 in the 32-bit program", nt_x64(), false, "Windows NT 10.0.19045", "(8) unknown 0.0.0 ~3000 MHz", "8192"},
        {"NT x86 in both", with(nt_x64(), [](PlatformFacts& f) { f.processor_architecture = 0; }), false,
         "Windows NT 10.0.19045", "(8) x86 6.23.10 ~3000 MHz", "8192"},
        {"architecture 6", with(nt_x64(), [](PlatformFacts& f) { f.processor_architecture = 6; }), true,
         "Windows NT 10.0.19045", "(8) unknown 0.0.0 ~3000 MHz", "8192"},
        {"service pack 2", with(nt_x64(), [](PlatformFacts& f) { f.csd_version = "Service Pack 2"; }), true,
         "Windows NT 10.0.19045 Service Pack 2", "(8) x64 6.23.10 ~3000 MHz", "8192"},
        {"letters and blanks before the digit", with(nt_x64(), [](PlatformFacts& f) { f.csd_version = "SP x 3b"; }),
         true, "Windows NT 10.0.19045 Service Pack 3", "(8) x64 6.23.10 ~3000 MHz", "8192"},
        {"no digit", with(nt_x64(), [](PlatformFacts& f) { f.csd_version = "Service Pack"; }), true,
         "Windows NT 10.0.19045", "(8) x64 6.23.10 ~3000 MHz", "8192"},
        {"95/98/Me family", with(nt_x64(), [](PlatformFacts& f) {
             f.platform_id = 1; f.major = 4; f.minor = 10; f.build_number = 0x040A08AE;
             f.processor_architecture = 0; f.processor_type = 586; f.csd_version = "A 2"; }),
         false, "Windows 4.10.2222", "(8) x86 5.0.0 ~3000 MHz", "8192"},
        {"Win32s stops after the version", with(nt_x64(), [](PlatformFacts& f) { f.platform_id = 0; f.major = 3; f.minor = 1; f.build_number = 7; }),
         true, "Windows 3.1.7", "(0) x86 0.0.0 ~0 MHz", "0"},
        {"unknown platform goes on", with(nt_x64(), [](PlatformFacts& f) { f.platform_id = 7; f.csd_version = "Service Pack 2"; }),
         true, "Windows 10.0.19045", "(8) x64 86.0.0 ~3000 MHz", "8192"},
    };
    // An x64 processor seen from the 32-bit program, or architecture 6, prints as unknown 0.0.0;
    // on the 95/98/Me family only the low word of the build counts, 0x08AE giving 2222, and the
    // level is processor_type over 100, 586 giving 5; Win32s prints nothing past its version; an
    // unknown platform also takes processor_type over 100, 8664 giving 86, and shows no service
    // pack.
    for (const auto& c : cases) {
        // 3000 is the clock rate in MHz and shows as ~3000 MHz; on NT the service pack comes from
        // the first digit in csd_version, so "SP x 3b" gives Service Pack 3 and text without a
        // digit adds nothing.
        SystemSummary s = derive_system_summary(c.facts, 3000, c.x64_program);
        std::string expected = std::string("Windows info\n\nOS       : ") + c.os_line + "\nProcessor: " +
                               c.processor_line + "\nMemory   : " + c.memory_line + " MB\n\n";
        EXPECT_EQ(section(s, c.x64_program), expected) << c.what;
    }
}

TEST(SystemSummary, PlatformCodesAreTheIdentifierPlusOne) {
    // Identifiers 0 to 2 map to codes 1 to 3; any other identifier, the largest one included, maps
    // to 0.
    const struct { std::uint32_t id; std::int32_t platform; } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases) {
        PlatformFacts f = nt_x64();
        f.platform_id = c.id;
        EXPECT_EQ(derive_system_summary(f, 0, true).platform, c.platform) << c.id;
    }
}

TEST(SystemSummary, MemoryIsRoundedAt640Kilobytes) {
    constexpr std::uint64_t KB = 1024, GB = 1024 * 1024 * 1024;
    // A size within 640 KB of the next megabyte counts as that megabyte: 1 GB less 640 KB gives
    // 1024 MB, while 1 GB less 641 KB gives 1023.
    const struct { std::uint64_t bytes; std::uint32_t mb; } cases[] = {
        {GB, 1024}, {GB - 640 * KB, 1024}, {GB - 641 * KB, 1023}, {8 * GB, 8192}, {0, 0}, {GB - 1, 1024},
    };
    for (const auto& c : cases) {
        PlatformFacts f = nt_x64();
        f.total_physical_bytes = c.bytes;
        EXPECT_EQ(derive_system_summary(f, 0, true).memory_mb, c.mb) << c.bytes;
    }
}

TEST(ClockEstimate, CountsCyclesOverATenthOfASecond) {
    FakeProcessor cpu;
    cpu.tsc_per_counter_tick = 300;  // 10 MHz counter, 3 GHz processor
    cpu.counter_step = 1;
    // In a tenth of a second the 10 MHz counter advances 1,000,000 ticks, which at 300 cycles each
    // makes 300,000,000 cycles, or 3000 MHz.
    EXPECT_EQ(estimate_clock_mhz(cpu.port()), 3000);
}

TEST(ClockEstimate, ACounterThatCannotBeReadEndsTheWait) {
    FakeProcessor cpu;
    cpu.tsc_per_counter_tick = 300;
    // A counter that stops answering partway through, or from its first read, ends the estimate
    // with 0.
    cpu.counter_reads_before_failure = 5;
    EXPECT_EQ(estimate_clock_mhz(cpu.port()), 0);

    FakeProcessor never;
    never.counter_reads_before_failure = 0;
    EXPECT_EQ(estimate_clock_mhz(never.port()), 0);
}

TEST(ClockEstimate, TimeStampCounterNeedsCpuidLeafOneBitFour) {
    FakeProcessor cpu;
    EXPECT_FALSE(has_time_stamp_counter(cpu.port()));  // leaf 0 reports no leaves
    cpu.leaves[0] = {1, 0, 0, 0};
    // Leaf 0 must report at least leaf 1, and bit 4 (0x10) of leaf 1's EDX marks the counter;
    // 0xFFFFFFEF sets every bit but that one.
    cpu.leaves[1] = {0, 0, 0, 0x10};
    EXPECT_TRUE(has_time_stamp_counter(cpu.port()));
    cpu.leaves[1].edx = 0xFFFFFFEF;
    EXPECT_FALSE(has_time_stamp_counter(cpu.port()));
    cpu.leaves[1].edx = 0x10;
    // Without CPUID the answer is false even though the stored leaves would report the counter.
    cpu.has_cpuid = false;
    EXPECT_FALSE(has_time_stamp_counter(cpu.port()));
}

}  // namespace
