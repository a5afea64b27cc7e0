/*
 * Checks the report text built from SystemDetails and MachineIdentity, and the small value
 * formatters behind it. windows_10_desktop fills every fact, printed captures what
 * print_system_details writes, and line_of picks out one labelled line so that a case can change a
 * single fact and check only that line. Missing facts must print as unknown, odd firmware text
 * must stay on its own line, and the formatter tables trace dates, uptimes, UTC offsets and disk
 * sizes through their edge values. The last test checks the identity lines and their JSON, with
 * the computer name shown, missing or withheld.
 */
#include <gtest/gtest.h>

#include <string>

#include "report/civil_time.h"
#include "report_test_support.h"
#include "sections/report_header/machine_identity.h"
#include "sections/report_header/report_header_json.h"
#include "sections/system_details/system_details.h"

namespace {

// Each ASCII char is widened to one WideText unit; std::char_traits length stops at the
// terminating zero.
WideText w(const char* ascii) { return WideText(ascii, ascii + std::char_traits<char>::length(ascii)); }

SystemDetails windows_10_desktop() {
    SystemDetails d;
    d.product_name = w("Windows 10 Pro");
    d.edition = w("Professional");
    d.display_version = w("22H2");
    d.release_id = w("2009");
    d.build = w("19045");
    d.update_revision = 3803;
    // 1673778225 seconds after the epoch is the 2023-01-15 10:23:45 UTC expected in the section
    // below.
    d.install_time = 1673778225;
    d.computer.version = std::make_pair(3, 3);
    d.computer.bios_vendor = w("Example BIOS Inc.");
    d.computer.bios_version = w("F.20");
    d.computer.bios_date = w("03/14/2023");
    d.computer.maker = w("Example Computers Inc.");
    d.computer.model = w("Tower 7090");
    d.computer.family = w("Tower 7000 Series");
    d.ansi_code_page = 1252;
    d.oem_code_page = 850;
    d.user_locale = w("de-DE");
    d.system_locale = w("en-US");
    d.time_zone = w("W. Europe Standard Time");
    d.utc_offset_minutes = 60;
    d.daylight_saving = false;
    // 273129000 ms is 273129 s: three days make 259200 s, and the remaining 13929 s are 03:52:09.
    d.uptime_ms = 273129000;
    d.system_drive = w("C:");
    // 53687091200 bytes is 50 × 2^30 and 511101108224 is 476 × 2^30, so the line shows 50.0 and
    // 476.0 GB counted in units of 2^30.
    d.drive_free_bytes = 53687091200;
    d.drive_total_bytes = 511101108224;
    return d;
}

std::string printed(const SystemDetails& d) {
    CapturedReport report;
    print_system_details(d);
    return report.both();
}

// The line of the section that starts with the label, without its line break.
std::string line_of(const std::string& section, const std::string& label) {
    // Searching for a line break just before the label matches only at the start of a line, so the
    // section's first line can never be found this way.
    std::size_t at = section.find("\n" + label);
    if (at == std::string::npos) return "(no line " + label + ")";
    // With no later line break end is npos, and substr cuts the overlong count down to the rest of
    // the text.
    std::size_t end = section.find('\n', at + 1);
    return section.substr(at + 1, end - at - 1);
}

TEST(SystemDetails, SectionOfAWindowsDesktop) {
    EXPECT_EQ(printed(windows_10_desktop()),
              "System details\n\n"
              "Product  : Windows 10 Pro\n"
              "Edition  : Professional\n"
              "Release  : 22H2\n"
              "Build    : 19045.3803\n"
              "Installed: 2023-01-15 10:23:45 UTC\n"
              "SMBIOS   : 3.3\n"
              "Maker    : Example Computers Inc.\n"
              "Model    : Tower 7090\n"
              "Family   : Tower 7000 Series\n"
              "BIOS     : Example BIOS Inc.\n"
              "BIOS ver : F.20\n"
              "BIOS date: 03/14/2023\n"
              "Code page: ANSI 1252, OEM 850\n"
              "Locale   : user de-DE, system en-US\n"
              "Time zone: W. Europe Standard Time, UTC+01:00\n"
              "Uptime   : 3 days 03:52:09\n"
              "Sys drive: C: 50.0 GB free of 476.0 GB\n"
              "\n");
}

TEST(SystemDetails, WhatThePlatformDoesNotGiveIsUnknown) {
    // A default SystemDetails holds no facts at all, so every line must fall back to unknown.
    std::string empty = printed(SystemDetails{});
    for (const char* label : {"Product  ", "Edition  ", "Release  ", "Build    ", "Installed", "SMBIOS   ", "Maker    ",
                              "Model    ", "Family   ", "BIOS     ", "BIOS ver ", "BIOS date", "Time zone",
                              "Uptime   ", "Sys drive"})
        EXPECT_EQ(line_of(empty, label), std::string(label) + ": unknown");
    EXPECT_EQ(line_of(empty, "Code page"), "Code page: ANSI unknown, OEM unknown");
    EXPECT_EQ(line_of(empty, "Locale"), "Locale   : user unknown, system unknown");
    // With no Wine version the Wine line is left out entirely rather than shown as unknown.
    EXPECT_EQ(empty.find("Wine"), std::string::npos);  // not under Wine: no line
}

TEST(SystemDetails, LinesFromPartialAndOddFacts) {
    const struct {
        const char* what;
        void (*change)(SystemDetails&);
        const char* line;
    } cases[] = {
        {"release ID where there is no display version",
         [](SystemDetails& d) { d.display_version.reset(); }, "Release  : 2009"},
        {"build without its revision", [](SystemDetails& d) { d.update_revision.reset(); },
         "Build    : 19045 (revision unknown)"},
        {"daylight saving time, west of Greenwich",
         [](SystemDetails& d) { d.utc_offset_minutes = -150; d.daylight_saving = true; d.time_zone = w("Newfoundland Standard Time"); },
         "Time zone: Newfoundland Standard Time, UTC-02:30, daylight saving time"},
        {"zone without a name", [](SystemDetails& d) { d.time_zone.reset(); }, "Time zone: unknown, UTC+01:00"},
        {"zone without an offset", [](SystemDetails& d) { d.utc_offset_minutes.reset(); },
         "Time zone: W. Europe Standard Time, UTC offset unknown"},
        {"drive without its space", [](SystemDetails& d) { d.drive_total_bytes.reset(); }, "Sys drive: C: unknown"},
        {"one code page unknown", [](SystemDetails& d) { d.oem_code_page.reset(); }, "Code page: ANSI 1252, OEM unknown"},
        {"a line break inside a firmware string stays on its line",
         [](SystemDetails& d) { d.computer.model = w("Tower\r\nFake: line\x7F"); }, "Model    : Tower??Fake: line?"},
        {"under Wine", [](SystemDetails& d) { d.wine_version = "8.0"; d.wine_host_system = "Linux"; d.wine_host_release = "6.1.0-18-amd64"; },
         "Wine     : 8.0 on Linux 6.1.0-18-amd64"},
        {"under Wine that hides its host", [](SystemDetails& d) { d.wine_version = "9.0"; }, "Wine     : 9.0"},
    };
    // Each case starts from the full desktop facts and changes one of them; in the firmware case
    // the carriage return, line feed and 0x7F each print as ?, so the forged label stays on the
    // Model line.
    for (const auto& c : cases) {
        SystemDetails d = windows_10_desktop();
        c.change(d);
        // The first nine characters of each expected line are its padded label, for example
        // "Release  ", which line_of then looks up.
        std::string label(c.line, 9);
        EXPECT_EQ(line_of(printed(d), label), c.line) << c.what;
    }
}

TEST(SystemDetails, ValueTexts) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } dates[] = {
        {0, "1970-01-01 00:00:00 UTC"},
        {951782400, "2000-02-29 00:00:00 UTC"},
        {4107542399, "2100-02-28 23:59:59 UTC"},
        {4294967295, "2106-02-07 06:28:15 UTC"},  // the largest InstallDate
        {-1, "1969-12-31 23:59:59 UTC"},
    };
    // -1 must give the second before the epoch, and 2100 is checked as a century year without a 29
    // February.
    for (const auto& c : dates) EXPECT_EQ(utc_time_text(civil_time_of(c.seconds)), c.text) << c.seconds;

    const struct {
        std::uint64_t ms;
        const char* text;
    } uptimes[] = {
        {0, "0 days 00:00:00"}, {999, "0 days 00:00:00"}, {86399999, "0 days 23:59:59"},
        {86400000, "1 day 00:00:00"}, {273129000, "3 days 03:52:09"},
        {18446744073709551615ull, "213503982334 days 14:25:51"},
    };
    // Milliseconds are cut, not rounded, so 999 ms shows 0 seconds; exactly one day is singular,
    // and the largest 64-bit count must format without wrapping.
    for (const auto& c : uptimes) EXPECT_EQ(uptime_text(c.ms), c.text) << c.ms;

    const struct {
        std::int32_t minutes;
        const char* text;
    } offsets[] = {{0, "UTC+00:00"}, {540, "UTC+09:00"}, {345, "UTC+05:45"}, {-210, "UTC-03:30"},
                   {-2147483647 - 1, "UTC-35791394:08"}};
    // The smallest 32-bit offset has no positive counterpart yet must print in full: 35791394 × 60
    // = 2147483640, leaving 8 minutes.
    for (const auto& c : offsets) EXPECT_EQ(utc_offset_text(c.minutes), c.text) << c.minutes;

    const struct {
        std::uint64_t bytes;
        const char* text;
    } sizes[] = {
        {0, "0.0 GB"}, {53687091, "0.0 GB"}, {53687092, "0.1 GB"}, {1073741824, "1.0 GB"},
        {1020054733, "1.0 GB"}, {1020054732, "0.9 GB"}, {18446744073709551615ull, "17179869184.0 GB"},
    };
    // Sizes round half up to one decimal of 2^30 bytes: 0.05 GB is 53687091.2 bytes, so 53687091
    // gives 0.0 and 53687092 gives 0.1, and 0.95 GB lies between 1020054732 and 1020054733 in the
    // same way.
    for (const auto& c : sizes) EXPECT_EQ(gigabytes_text(c.bytes), c.text) << c.bytes;
}

}  // namespace

// A missing name or identifier prints as unknown in the text and as null in the JSON.
TEST(MachineIdentity, LinesAndMembersWithTheNameShownUnknownOrWithheld) {
    MachineIdentity named;
    named.computer_name = w("BOB-PC");
    named.machine_id = w("0f9c");
    EXPECT_EQ(machine_identity_text(named), "Computer : BOB-PC\nMachine  : 0f9c\n\n");
    EXPECT_EQ(machine_json(named).dump(), R"({"name":"BOB-PC","id":"0f9c"})");

    MachineIdentity unknown;
    EXPECT_EQ(machine_identity_text(unknown), "Computer : unknown\nMachine  : unknown\n\n");
    EXPECT_EQ(machine_json(unknown).dump(), R"({"name":null,"id":null})");

    // redact=1: the identifier alone, and no member that could hold the name.
    MachineIdentity withheld = named;
    // name_shown false drops the Computer line and the name member altogether, not just their
    // values.
    withheld.name_shown = false;
    EXPECT_EQ(machine_identity_text(withheld), "Machine  : 0f9c\n\n");
    EXPECT_EQ(machine_json(withheld).dump(), R"({"id":"0f9c"})");
}
