/*
 * Lets the comparer read "System details" back from a text report or a JSON report into one
 * SystemDetailsRecord: a list of named facts whose values are spelled the way the printer spells
 * them. The text reader splits each line with read_system_fact. The JSON reader rebuilds the same
 * strings with the printer's own formatters, so both forms give the same facts. The comparison
 * pairs facts by name and skips UNCOUNTED_FACTS. system_details_section collects these functions
 * into one ReportSection.
 */
#include "system_details_section.h"

#include <cstdlib>
#include <set>

#include "../../compare/change_list.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"
#include "system_details.h"

namespace {

constexpr std::string_view SYSTEM_DETAILS_HEADING = "System details";

class SystemDetailsTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    // Does nothing unless the current line is the heading. After it, each non-blank line goes to
    // read_system_fact, and a refused line is handed to keep_unread. A record is stored even when
    // the paragraph holds no facts.
    void read() {
        if (!at_line(SYSTEM_DETAILS_HEADING)) return;
        next_paragraph();
        SystemDetailsRecord details;
        for (; !done() && !line().empty(); ++at_)
            if (!read_system_fact(line(), &details)) keep_unread();
        skip_blank();
        report_->system_details = std::move(details);
    }
};

void read_system_details_text(TextReportPlace* place, ReportRecord* report) {
    SystemDetailsTextReader(place, report).read();
}

// A value of the section as its printer shows it: a control character
// would break its line and is shown as "?".
std::string shown_value(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// When json_member finds nothing, the value is "unknown", the printer's word for an absent fact.
std::string text_or_unknown(const ReportJson& object, const char* name) {
    const ReportJson* value = json_member(object, name);
    return value ? shown_value(value->get<std::string>()) : "unknown";
}

// The installation time as the text's line gives it: the JSON's ISO 8601
// "2010-05-08T06:15:54Z" is the text's "2010-05-08 06:15:54 UTC". Reports
// of earlier builds wrote the text's form; it is taken as it stands.
std::string installed_text(const ReportJson& details) {
    std::string time = text_or_unknown(details, "installed");
    // Only the exact 20-character form is rewritten: "2010-05-08T06:15:54Z" keeps characters 0-9
    // and 11-18 and becomes "2010-05-08 06:15:54 UTC". Anything else, "unknown" included, passes
    // through unchanged.
    if (time.size() == 20 && time[10] == 'T' && time[19] == 'Z') time = time.substr(0, 10) + " " + time.substr(11, 8) + " UTC";
    return time;
}

std::string number_or_unknown(const ReportJson& object, const char* name) {
    const ReportJson* value = json_member(object, name);
    return value ? std::to_string(json_u32(*value)) : "unknown";
}

// The facts as the text's lines give them (see the text reader).
SystemDetailsRecord read_system_details(const ReportJson& d) {
    SystemDetailsRecord details;
    auto add = [&](const char* name, std::string value) { details.facts.emplace_back(name, std::move(value)); };
    add("Product", text_or_unknown(d, "product_name"));
    add("Edition", text_or_unknown(d, "edition"));
    add("Release", text_or_unknown(d, json_member(d, "display_version") ? "display_version" : "release_id"));
    std::string build = text_or_unknown(d, "build");
    // As in build_text, the revision suffix is added only when a build exists, so an absent build
    // stays plain "unknown".
    if (json_member(d, "build"))
        build += json_member(d, "update_revision") ? "." + number_or_unknown(d, "update_revision") : " (revision unknown)";
    add("Build", build);
    add("Installed", installed_text(d));
    add("SMBIOS", text_or_unknown(d, "smbios_version"));
    add("Maker", text_or_unknown(d, "maker"));
    add("Model", text_or_unknown(d, "model"));
    add("Family", text_or_unknown(d, "family"));
    add("BIOS", text_or_unknown(d, "bios_vendor"));
    add("BIOS ver", text_or_unknown(d, "bios_version"));
    add("BIOS date", text_or_unknown(d, "bios_date"));
    add("Code page", "ANSI " + number_or_unknown(d, "ansi_code_page") + ", OEM " + number_or_unknown(d, "oem_code_page"));
    add("Locale", "user " + text_or_unknown(d, "user_locale") + ", system " + text_or_unknown(d, "system_locale"));
    // Zone and offset are two facts here, matching read_system_fact's split. The offset fact
    // exists only when the zone or the offset is known, because a text line that reads only
    // "unknown" yields a single fact.
    const ReportJson* offset = json_member(d, "utc_offset_minutes");
    add(TIME_ZONE_FACT, text_or_unknown(d, "time_zone"));
    if (offset || json_member(d, "time_zone")) {
        const ReportJson* daylight = json_member(d, "daylight_saving");
        add(UTC_OFFSET_FACT, (offset ? utc_offset_text(json_i32(*offset)) : "UTC offset unknown") +
                                 (daylight && daylight->get<bool>() ? ", daylight saving time" : ""));
    }
    const ReportJson* uptime = json_member(d, "uptime_ms");
    add("Uptime", uptime ? uptime_text(json_u64(*uptime)) : "unknown");
    add(SYSTEM_DRIVE_FACT, text_or_unknown(d, "system_drive"));
    // The drive likewise gives three facts only when the drive is known. Both sizes read "unknown"
    // unless both byte counts are present, matching the text "C: unknown".
    if (json_member(d, "system_drive")) {
        const ReportJson* free = json_member(d, "drive_free_bytes");
        const ReportJson* total = json_member(d, "drive_total_bytes");
        add(DRIVE_SIZE_FACT, free && total ? gigabytes_text(json_u64(*total)) : "unknown");
        add(DRIVE_FREE_FACT, free && total ? gigabytes_text(json_u64(*free)) : "unknown");
    }
    // The printer's nesting is kept: the host release is added only after a host system.
    if (const ReportJson* wine = json_member(d, "wine")) {
        std::string text = shown_value(wine->at("version").get<std::string>());
        if (json_member(*wine, "host_system")) {
            text += " on " + text_or_unknown(*wine, "host_system");
            if (json_member(*wine, "host_release")) text += " " + text_or_unknown(*wine, "host_release");
        }
        add("Wine", text);
    }
    return details;
}

void read_system_details_json(const ReportJson& doc, ReportRecord* report) {
    if (const ReportJson* details = json_member(doc, "system_details"))
        report->system_details = read_system_details(*details);
}

// Facts of the system details that change between two runs of an unchanged
// machine, as the creation time does: the uptime, the free space of the
// system drive (logs, caches, the page file) and the time zone's current
// offset, which daylight saving time moves twice a year. A move to another
// zone shows in the zone's name.
const std::set<std::string> UNCOUNTED_FACTS = {"Uptime", DRIVE_FREE_FACT, UTC_OFFSET_FACT};

void compare_system_details(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("system_details");
    // When only one report has the section, a single "System details" change records which side
    // had it; when neither has it, the same call gets two empty values.
    if (!a.system_details || !b.system_details) {
        out.add("", "System details", a.system_details ? ChangeValue("asked") : ChangeValue(),
                b.system_details ? ChangeValue("asked") : ChangeValue());
        return;
    }
    using Fact = std::pair<std::string, std::string>;
    std::function<std::string(const Fact&)> key = [](const Fact& fact) { return fact.first; };
    // Facts are paired by name. A fact present in one report only is given an empty value on the
    // other side.
    pair_up<Fact>(a.system_details->facts, b.system_details->facts, key, [&](const Fact* x, const Fact* y) {
        const std::string& name = (x ? x : y)->first;
        if (!UNCOUNTED_FACTS.count(name))
            out.add("", name, x ? ChangeValue(x->second) : ChangeValue(), y ? ChangeValue(y->second) : ChangeValue());
    });
}

void visit_system_details_texts(ReportRecord* report, const ReportTextVisit& visit) {
    if (report->system_details)
        for (auto& fact : report->system_details->facts) visit(fact.second);
}

// Reads the ANSI number back from "ANSI 1252, OEM 850": strtoul stops at the comma and gives 1252.
// "ANSI unknown" parses no digits and is skipped, as are 0 and anything above 0xFFFF.
std::optional<unsigned> code_page_stated(const ReportRecord& report) {
    if (!report.system_details) return std::nullopt;
    for (const auto& [name, value] : report.system_details->facts) {
        if (name != "Code page" || value.rfind("ANSI ", 0) != 0) continue;
        const char* digits = value.c_str() + 5;
        char* end = nullptr;
        unsigned long number = std::strtoul(digits, &end, 10);
        if (end != digits && number > 0 && number <= 0xFFFF) return static_cast<unsigned>(number);
    }
    return std::nullopt;
}

}  // namespace

bool read_system_fact(std::string_view line, SystemDetailsRecord* details) {
    using report_text::ends_with;
    using report_text::without_padding;
    // The label takes nine columns and ": " sits at columns 9-10; a line that starts with a space
    // is refused.
    if (line.size() < 11 || line.substr(9, 2) != ": " || line[0] == ' ') return false;
    std::string label = without_padding(line.substr(0, 9));
    std::string_view value = line.substr(11);
    auto& facts = details->facts;
    if (label == TIME_ZONE_FACT) {
        // "NAME, UTC+09:00[, daylight saving time]" or "NAME, UTC offset unknown"
        std::size_t at = value.rfind(", UTC");
        // rfind takes the last ", UTC", so "Tokyo Standard Time, UTC+09:00, daylight saving time"
        // splits into the name and "UTC+09:00, daylight saving time". Without that marker, the
        // line falls through as one fact.
        if (at != std::string_view::npos) {
            facts.emplace_back(TIME_ZONE_FACT, value.substr(0, at));
            facts.emplace_back(UTC_OFFSET_FACT, value.substr(at + 2));
            return true;
        }
    } else if (label == SYSTEM_DRIVE_FACT) {
        // "C: 12.3 GB free of 99.9 GB" or "C: unknown"
        std::size_t of = value.rfind(" free of ");
        // Walks back two spaces from " free of ". In "C: 12.3 GB free of 99.9 GB", unit is the
        // space before "GB" and free_at the one before "12.3", which leaves the drive "C:", free
        // "12.3 GB" and size "99.9 GB".
        std::string_view before = value.substr(0, of == std::string_view::npos ? 0 : of);
        std::size_t unit = before.rfind(' ');
        std::size_t free_at = unit == std::string_view::npos || unit == 0 ? unit : before.rfind(' ', unit - 1);
        if (free_at != std::string_view::npos) {
            facts.emplace_back(SYSTEM_DRIVE_FACT, before.substr(0, free_at));
            facts.emplace_back(DRIVE_SIZE_FACT, value.substr(of + 9));
            facts.emplace_back(DRIVE_FREE_FACT, before.substr(free_at + 1));
            return true;
        }
        // For "C: unknown", the drive is what comes before the eight characters " unknown", and
        // both sizes read "unknown". A bare "unknown" stays a single fact.
        if (value != "unknown" && ends_with(value, " unknown")) {
            facts.emplace_back(SYSTEM_DRIVE_FACT, value.substr(0, value.size() - 8));
            facts.emplace_back(DRIVE_SIZE_FACT, "unknown");
            facts.emplace_back(DRIVE_FREE_FACT, "unknown");
            return true;
        }
    }
    // Any other label, and a zone or drive line of neither shape, is stored as it stands, so a
    // line of the right frame is never refused.
    facts.emplace_back(label, value);
    return true;
}

const ReportSection& system_details_section() {
    static const ReportSection section{
        .change_headings = {{"system_details", "System details", nullptr}},
        .text_heading = SYSTEM_DETAILS_HEADING.data(),
        .read_text = read_system_details_text,
        .read_json = read_system_details_json,
        .compare = compare_system_details,
        .visit_texts = visit_system_details_texts,
        .stated_code_page = code_page_stated,
    };
    return section;
}
