/*
 * Reads the "Windows info" section back from a text or JSON report into a SystemRecord and
 * compares two records row by row. The text reader parses the OS, processor and memory lines
 * exactly as print_windows_info writes them. The JSON reader rebuilds the same record from the
 * "system" member and splits the revision into its two bytes as the printer does, so either source
 * compares alike. windows_info_section binds the readers and the comparer into one section
 * descriptor.
 */
#include "windows_info_section.h"

#include "../../compare/change_list.h"
#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"

namespace {

using report_text::as_u32;
using report_text::read_literal;
using report_text::read_number;

class WindowsInfoTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    void read() {
        if (!at_line("Windows info")) return;
        next_paragraph();
        std::size_t start = at_;
        SystemRecord system;
        // All three lines must parse, in order, before anything is stored; a partial read leaves
        // report_->system untouched.
        bool whole = read_os_line(line(), &system) && read_processor_line(line_after(1), &system) &&
                     read_memory_line(line_after(2), &system);
        if (whole) {
            at_ += 3;
            report_->system = system;
        } else {
            // A section that cannot be read keeps its lines, up to its end.
            for (at_ = start; !done() && !line().empty(); ++at_) keep_unread();
        }
        skip_blank();
    }

    static bool read_os_line(std::string_view text, SystemRecord* s) {
        if (!read_literal(text, "OS       : ")) return false;
        // "Windows NT " is tried first because "Windows " is its prefix. The other order would
        // leave "NT 5.1…" behind and fail at the number.
        if (read_literal(text, "Windows NT "))
            s->os_name = "Windows NT";
        else if (read_literal(text, "Windows "))
            s->os_name = "Windows";
        else
            return false;
        long long major, minor, build, pack = 0;
        if (!read_number(text, &major) || !read_literal(text, ".") || !read_number(text, &minor) ||
            !read_literal(text, ".") || !read_number(text, &build))
            return false;
        // The service pack is optional; without it, pack stays 0, the value the printer omits. The
        // literal followed by no number fails the line.
        if (read_literal(text, " Service Pack ") && !read_number(text, &pack)) return false;
        s->major = as_u32(major);
        s->minor = as_u32(minor);
        s->build = as_u32(build);
        s->service_pack = static_cast<std::int32_t>(pack);
        // Trailing text rejects the line. "OS       : Windows NT 5.1.2600 Service Pack 3" parses
        // whole, but anything after the 3 would fail.
        return text.empty();
    }

    static bool read_processor_line(std::string_view text, SystemRecord* s) {
        long long count, level, high, low, clock;
        if (!read_literal(text, "Processor: (") || !read_number(text, &count) || !read_literal(text, ") ")) return false;
        // The architecture is any word up to the next blank, so "unknown" or a name this program
        // never prints is kept as read.
        std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) return false;
        s->architecture = std::string(text.substr(0, blank));
        text.remove_prefix(blank + 1);
        // "(2) x86 6.15.11 ~2400 MHz" gives count 2, level 6, revision parts 15 and 11, and clock
        // 2400.
        if (!read_number(text, &level) || !read_literal(text, ".") || !read_number(text, &high) ||
            !read_literal(text, ".") || !read_number(text, &low) || !read_literal(text, " ~") ||
            !read_number(text, &clock) || !read_literal(text, " MHz") || !text.empty())
            return false;
        s->processor_count = as_u32(count);
        s->processor_level = as_u32(level);
        s->revision_high = as_u32(high);
        s->revision_low = as_u32(low);
        s->clock_mhz = static_cast<std::int32_t>(clock);
        return true;
    }

    static bool read_memory_line(std::string_view text, SystemRecord* s) {
        long long memory;
        if (!read_literal(text, "Memory   : ") || !read_number(text, &memory) || !read_literal(text, " MB") ||
            !text.empty())
            return false;
        s->memory_mb = as_u32(memory);
        return true;
    }
};

void read_windows_info_text(TextReportPlace* place, ReportRecord* report) {
    WindowsInfoTextReader(place, report).read();
}

SystemRecord read_system(const ReportJson& s) {
    SystemRecord system;
    system.os_name = s.at("platform_name").get<std::string>();
    system.major = json_u32(s.at("major"));
    system.minor = json_u32(s.at("minor"));
    system.build = json_u32(s.at("build"));
    system.service_pack = json_i32(s.at("service_pack"));
    const ReportJson& p = s.at("processor");
    system.processor_count = json_u32(p.at("count"));
    system.architecture = p.at("architecture_name").get<std::string>();
    system.processor_level = json_u32(p.at("level"));
    // Split as the printer splits it: 0x0F0B gives 15 and 11, so a JSON record matches one read
    // from text.
    std::uint32_t revision = json_u32(p.at("revision"));
    system.revision_high = revision >> 8;
    system.revision_low = revision & 0xFF;
    system.clock_mhz = json_i32(p.at("clock_mhz"));
    system.memory_mb = json_u32(s.at("memory_mb"));
    return system;
}

void read_windows_info_json(const ReportJson& doc, ReportRecord* report) {
    // A null member, written when testprocessor is off, leaves the record empty, just as a text
    // report without the heading does.
    if (!doc.at("system").is_null()) report->system = read_system(doc.at("system"));
}

std::string os_text(const SystemRecord& s) {
    return s.os_name + " " + change_number(s.major) + "." + change_number(s.minor) + "." + change_number(s.build);
}

std::string processor_text(const SystemRecord& s) {
    std::string text = "(";
    text += change_number(s.processor_count) + ") " + s.architecture + " " + change_number(s.processor_level) + ".";
    return text + change_number(s.revision_high) + "." + change_number(s.revision_low);
}

void compare_system(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("system");
    // When either report lacks the section, one "Windows info" row shows the OS text of the side
    // that has it against an empty value.
    if (!a.system || !b.system) {
        out.add("", "Windows info", a.system ? ChangeValue(os_text(*a.system)) : ChangeValue(),
                b.system ? ChangeValue(os_text(*b.system)) : ChangeValue());
        return;
    }
    const SystemRecord &x = *a.system, &y = *b.system;
    out.add("", "OS", os_text(x), os_text(y));
    // A service pack of 0 reads "none", so a pack that appears shows as a change from none.
    auto pack = [](const SystemRecord& s) { return s.service_pack == 0 ? std::string("none") : change_number(s.service_pack); };
    out.add("", "Service Pack", pack(x), pack(y));
    // The clock is left out: it is estimated over a tenth of a second and
    // spreads by a fifth between two runs of a loaded or virtual machine; a
    // different processor shows in its CPUID signature and name.
    out.add("", "Processor", processor_text(x), processor_text(y));
    out.add("", "Memory", change_number(x.memory_mb) + " MB", change_number(y.memory_mb) + " MB");
}

}  // namespace

const ReportSection& windows_info_section() {
    // Built on the first call and shared after that. The "system" heading key matches the section
    // name compare_system opens.
    static const ReportSection section{
        .change_headings = {{"system", "Windows info", nullptr}},
        .text_heading = "Windows info",
        .read_text = read_windows_info_text,
        .read_json = read_windows_info_json,
        .compare = compare_system,
    };
    return section;
}
