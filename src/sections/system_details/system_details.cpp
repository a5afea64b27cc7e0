/*
 * Turns a gathered SystemDetails record into the plain-text "System details" section and prints
 * it. Each fact becomes one "Label    : value" line, with the label padded to nine characters by
 * add_line, and an absent fact shows as "unknown". The comparer also uses the exported formatters
 * (uptime, UTC offset, gigabytes) to rebuild these same strings from a JSON report. The Wine line
 * appears only when a Wine version was found.
 */
#include "system_details.h"

#include <cinttypes>
#include <cstdio>

#include "../../report/civil_time.h"
#include "../../report/report_format.h"
#include "../../report/report_output.h"
#include "windows_product.h"

namespace {

const char UNKNOWN[] = "unknown";

// A value on one report line: a control character (a line break in a
// firmware string, say) shows as "?".
std::string value_text(const WideText& value) { return report_value_text(value); }

std::string value_text(const std::optional<WideText>& value) { return value ? value_text(*value) : UNKNOWN; }

std::string number_text(const std::optional<std::uint32_t>& value) {
    return value ? std::to_string(*value) : UNKNOWN;
}

// Wine strings are narrow; like value_text, every byte below 0x20 and DEL becomes "?", so a stray
// line break cannot split the line. Bytes from 0x80 up are kept.
std::string ascii_text(const std::string& value) {
    std::string line = value;
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return line;
}

// A known build with UBR reads "22631.2861", and without UBR "22631 (revision unknown)"; with no
// build the line is plain "unknown", whatever UBR holds.
std::string build_text(const SystemDetails& d) {
    if (!d.build) return UNKNOWN;
    std::string text = value_text(*d.build);
    return d.update_revision ? text + "." + std::to_string(*d.update_revision) : text + " (revision unknown)";
}

std::string smbios_version_text(const SmbiosFacts& f) {
    if (!f.version) return UNKNOWN;
    return std::to_string(f.version->first) + "." + std::to_string(f.version->second);
}

// The line is plain "unknown" only when both the name and the offset are missing; otherwise each
// missing half names itself, as in "unknown, UTC+09:00". The daylight saving part is added only
// when it is known to be true.
std::string time_zone_text(const SystemDetails& d) {
    if (!d.time_zone && !d.utc_offset_minutes) return UNKNOWN;
    std::string text = value_text(d.time_zone) + ", ";
    text += d.utc_offset_minutes ? utc_offset_text(*d.utc_offset_minutes) : "UTC offset unknown";
    if (d.daylight_saving.value_or(false)) text += ", daylight saving time";
    return text;
}

std::string drive_text(const SystemDetails& d) {
    if (!d.system_drive) return UNKNOWN;
    std::string text = value_text(*d.system_drive) + " ";
    // Both sizes are needed; with either one missing, the line becomes "C: unknown", a shape the
    // text reader splits back.
    if (!d.drive_free_bytes || !d.drive_total_bytes) return text + UNKNOWN;
    return text + gigabytes_text(*d.drive_free_bytes) + " free of " + gigabytes_text(*d.drive_total_bytes);
}

std::string wine_text(const SystemDetails& d) {
    std::string text = ascii_text(*d.wine_version);
    if (d.wine_host_system) {
        text.append(" on ").append(ascii_text(*d.wine_host_system));
        if (d.wine_host_release) text.append(" ").append(ascii_text(*d.wine_host_release));
    }
    return text;
}

void add_line(std::string& text, const char* label, const std::string& value) {
    text += report_text("%-9s: ", label) + value + "\n";
}

}  // namespace

std::optional<WideText> shown_product_name(const SystemDetails& d) {
    return windows_product_name(d.product_name, d.build, d.installation_type);
}

// Seconds are truncated, then split into days and a clock: 274329000 ms is 274329 s, which is "3
// days 04:12:09". Exactly one day says "day".
std::string uptime_text(std::uint64_t milliseconds) {
    std::uint64_t seconds = milliseconds / 1000;
    std::uint64_t days = seconds / 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%" PRIu64 " %s %02u:%02u:%02u", days, days == 1 ? "day" : "days",
                  static_cast<unsigned>(seconds / 3600 % 24), static_cast<unsigned>(seconds / 60 % 60),
                  static_cast<unsigned>(seconds % 60));
    return text;
}

std::string utc_offset_text(std::int32_t minutes) {
    // The magnitude is taken in 64 bits, so negating INT32_MIN cannot overflow; -210 gives
    // "UTC-03:30".
    std::int64_t magnitude = minutes < 0 ? -static_cast<std::int64_t>(minutes) : minutes;
    char text[32];
    std::snprintf(text, sizeof text, "UTC%c%02" PRId64 ":%02" PRId64, minutes < 0 ? '-' : '+', magnitude / 60,
                  magnitude % 60);
    return text;
}

// Rounds half up to a tenth of a GiB with integers only. For 1342177280 bytes, whole is 1 and part
// is 2^28, and (2^28*10 + 2^29) >> 30 = 3, giving "1.3 GB".
std::string gigabytes_text(std::uint64_t bytes) {
    constexpr unsigned SHIFT = 30;
    std::uint64_t whole = bytes >> SHIFT;
    std::uint64_t part = bytes & ((std::uint64_t{1} << SHIFT) - 1);
    std::uint64_t tenths = whole * 10 + ((part * 10 + (std::uint64_t{1} << (SHIFT - 1))) >> SHIFT);
    char text[48];
    std::snprintf(text, sizeof text, "%" PRIu64 ".%u GB", tenths / 10, static_cast<unsigned>(tenths % 10));
    return text;
}

// The comparer's JSON reader rebuilds the lines in this same order. Release prefers DisplayVersion
// and falls back to ReleaseId.
std::string system_details_text(const SystemDetails& d) {
    std::string text = "System details\n\n";
    add_line(text, "Product", value_text(shown_product_name(d)));
    add_line(text, "Edition", value_text(d.edition));
    add_line(text, "Release", value_text(d.display_version ? d.display_version : d.release_id));
    add_line(text, "Build", build_text(d));
    add_line(text, "Installed", d.install_time ? utc_time_text(civil_time_of(*d.install_time)) : UNKNOWN);
    add_line(text, "SMBIOS", smbios_version_text(d.computer));
    add_line(text, "Maker", value_text(d.computer.maker));
    add_line(text, "Model", value_text(d.computer.model));
    add_line(text, "Family", value_text(d.computer.family));
    add_line(text, "BIOS", value_text(d.computer.bios_vendor));
    add_line(text, "BIOS ver", value_text(d.computer.bios_version));
    add_line(text, "BIOS date", value_text(d.computer.bios_date));
    add_line(text, "Code page", "ANSI " + number_text(d.ansi_code_page) + ", OEM " + number_text(d.oem_code_page));
    add_line(text, "Locale", "user " + value_text(d.user_locale) + ", system " + value_text(d.system_locale));
    add_line(text, "Time zone", time_zone_text(d));
    add_line(text, "Uptime", d.uptime_ms ? uptime_text(*d.uptime_ms) : UNKNOWN);
    add_line(text, "Sys drive", drive_text(d));
    if (d.wine_version) add_line(text, "Wine", wine_text(d));
    return text + "\n";
}

void print_system_details(const SystemDetails& details) { report_print("%s", system_details_text(details).c_str()); }
