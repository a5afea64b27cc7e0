/*
 * Reads the CPUID dump back from a text or JSON report and compares two reports' dumps leaf by
 * leaf. The text path gathers the dump's lines after the heading. The JSON path rebuilds the
 * records and prints them with cpuid_dump_text, so both paths reach parse_cpuid_dump through one
 * line format. The comparison pairs lines by leaf and ignores per-core bits through
 * without_core_bits.
 */
#include "cpuid_info_section.h"

#include <cstdio>

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_text_lines.h"
#include "../../compare/text_section_reader.h"
#include "cpuid_dump.h"

namespace {

using report_text::is_hex;

constexpr std::string_view CPUID_HEADING = "CPUID info";

class CpuidTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    // The dump runs to its closing empty line. A processor-name text can be
    // empty too: an empty line followed by a leaf line or by the closing
    // empty line is such a name.
    void read() {
        if (!at_line(CPUID_HEADING)) return;
        next_paragraph();
        std::vector<std::string> dump;
        // A heading followed by no dump line leaves dump empty, and report_->cpuid still gets the
        // empty parse.
        if (is_dump_line(line())) {
            while (!done()) {
                if (line().empty()) {
                    bool more = lines_.has(at_ + 1);
                    // An empty line ends the dump unless the next line is a leaf line or another
                    // empty line, since an empty name line can sit between leaf lines.
                    if (!more || (!is_dump_line(line_after(1)) && !line_after(1).empty())) break;
                    if (line_after(1).empty()) {
                        dump.emplace_back(line());  // an empty name, then the closing line
                        ++at_;
                        break;
                    }
                }
                dump.emplace_back(line());
                ++at_;
            }
        }
        skip_blank();
        report_->cpuid = parse_cpuid_dump(dump);
    }

private:
    static bool is_dump_line(std::string_view text) {
        // A leaf line begins with eight hex digits and " : ", as "0000000D : ...".
        return text.size() >= 11 && is_hex(std::string_view(text).substr(0, 8)) && text.compare(8, 3, " : ") == 0;
    }
};

void read_cpuid_text(TextReportPlace* place, ReportRecord* report) { CpuidTextReader(place, report).read(); }

// The dump as the text report shows it, from the same printer.
std::vector<CpuidLine> read_cpuid(const ReportJson& list) {
    std::vector<CpuidRecord> records;
    for (const ReportJson& r : json_array(list))
        records.push_back({json_u32(r.at("leaf")), json_u32(r.at("eax")),
                           json_u32(r.at("ebx")), json_u32(r.at("ecx")),
                           json_u32(r.at("edx"))});
    auto bytes = static_cast<std::int32_t>(records.size() * sizeof(CpuidRecord));
    std::string dump = cpuid_dump_text(records.data(), bytes);
    std::vector<std::string> lines;
    // Splits on each newline; every line of the dump ends with one, so no trailing piece is
    // dropped.
    for (std::size_t at = 0, end; (end = dump.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(dump.substr(at, end - at));
    return parse_cpuid_dump(lines);
}

void read_cpuid_json(const ReportJson& doc, ReportRecord* report) {
    if (!doc.at("cpuid").is_null()) report->cpuid = read_cpuid(doc.at("cpuid"));
}

std::string hex8(std::uint32_t value, bool upper) {
    char text[16];
    std::snprintf(text, sizeof text, upper ? "%08X" : "%08x", static_cast<unsigned>(value));
    return text;
}

std::string cpuid_value(const CpuidLine& line) {
    switch (line.kind) {
        case CpuidLineKind::vendor: return hex8(line.eax, true) + " [" + line.text + "]";
        case CpuidLineKind::name: return line.text;
        case CpuidLineKind::registers: break;
    }
    // Register lines print lower-case hex and vendor lines upper-case, matching cpuid_dump_text.
    return hex8(line.eax, false) + " " + hex8(line.ebx, false) + " " + hex8(line.ecx, false) + " " +
           hex8(line.edx, false);
}

bool same_cpuid(const CpuidLine& x, const CpuidLine& y) {
    // Leaf numbers are not compared: lines are already paired by their key.
    CpuidLine a = without_core_bits(x), b = without_core_bits(y);
    return a.kind == b.kind && a.eax == b.eax && a.ebx == b.ebx && a.ecx == b.ecx && a.edx == b.edx &&
           a.text == b.text;
}

void compare_cpuid(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("cpuid");
    if (!a.cpuid || !b.cpuid) {
        auto count = [](const ReportRecord& r) {
            // When either report lacks the section, one change shows each side's line count or
            // nothing.
            return r.cpuid ? ChangeValue(change_number(static_cast<long long>(r.cpuid->size())) + " lines") : ChangeValue();
        };
        out.add("", "CPUID info", count(a), count(b));
        return;
    }
    std::function<std::string(const CpuidLine&)> key = [](const CpuidLine& line) {
        // A name line keys on the leaf that completes it plus " name", e.g. "80000004 name", so it
        // stays apart from any register line of that leaf.
        return hex8(line.leaf, true) + (line.kind == CpuidLineKind::name ? " name" : "");
    };
    pair_up<CpuidLine>(*a.cpuid, *b.cpuid, key, [&](const CpuidLine* x, const CpuidLine* y) {
        if (x && y && same_cpuid(*x, *y)) return;
        // The subject is the leaf of whichever side exists; an unpaired line shows nothing on the
        // missing side.
        out.add(hex8((x ? x : y)->leaf, true), "", x ? ChangeValue(cpuid_value(*x)) : ChangeValue(),
                y ? ChangeValue(cpuid_value(*y)) : ChangeValue());
    });
}

std::string cpuid_change_line(const ReportChange& c) {
    // The whole-section change has an empty subject and uses the labelled layout; leaf changes
    // print as "leaf : values".
    if (c.subject.empty()) return labelled_change_line(c);
    return c.subject + " : " + change_values_text(c);
}

}  // namespace

CpuidLine without_core_bits(const CpuidLine& line) {
    CpuidLine bare = line;
    // Vendor and name lines carry no core bits.
    if (bare.kind != CpuidLineKind::registers) return bare;
    // Only the per-core fields are cleared, so two cores of one processor compare equal; e.g. leaf
    // 1's EBX 0x02100800 becomes 0x00100800.
    switch (bare.leaf) {
        case 0x1: bare.ebx &= 0x00FFFFFFu; break;  // initial APIC ID
        case 0xB:
        case 0x1F: bare.edx = 0; break;  // x2APIC ID
        case 0x1A: bare.eax = 0; break;  // hybrid core type and native model
        case 0x8000001Eu:  // extended APIC ID, core (compute unit) and node IDs
            bare.eax = 0;
            bare.ebx &= ~0xFFu;
            bare.ecx &= ~0xFFu;
            break;
        case 0x80000026u: bare.edx = 0; break;  // extended topology: x2APIC ID
        default: break;
    }
    return bare;
}

std::vector<CpuidLine> parse_cpuid_dump(const std::vector<std::string>& lines) {
    using namespace report_text;
    std::vector<CpuidLine> dump;
    std::uint32_t last_leaf = 0;
    for (const std::string& text : lines) {
        std::string_view line = text;
        CpuidLine entry;
        bool head = line.size() >= 11 && is_hex(line.substr(0, 8)) && line.substr(8, 3) == " : ";
        // A register line is exactly 46 characters: the leaf and " : ", then four 8-digit values
        // each led by a space.
        if (head && line.size() == 46 && line[19] == ' ' && line[28] == ' ' && line[37] == ' ' &&
            is_hex(line.substr(11, 8)) && is_hex(line.substr(20, 8)) && is_hex(line.substr(29, 8)) &&
            is_hex(line.substr(38, 8))) {
            entry.leaf = hex_value(line.substr(0, 8));
            entry.eax = hex_value(line.substr(11, 8));
            entry.ebx = hex_value(line.substr(20, 8));
            entry.ecx = hex_value(line.substr(29, 8));
            entry.edx = hex_value(line.substr(38, 8));
        } else if (head && line.size() >= 22 && is_hex(line.substr(11, 8)) && line.substr(19, 2) == " [" &&
                   line.back() == ']') {
            entry.kind = CpuidLineKind::vendor;
            entry.leaf = hex_value(line.substr(0, 8));
            entry.eax = hex_value(line.substr(11, 8));
            // The text between " [" at 19 and the final ']'; e.g. a 34-character line gives 12
            // characters.
            entry.text = std::string(line.substr(21, line.size() - 22));
        } else {
            // A processor-name text stands where its last leaf would.
            entry.kind = CpuidLineKind::name;
            // Decided from the line before: after a leaf at or above 0x80860000 the name completes
            // at 0x80860006, else at 0x80000004.
            entry.leaf = last_leaf >= 0x80860000u ? 0x80860006u : 0x80000004u;
            entry.text = std::string(line);
        }
        // A name line's own leaf carries forward, so a following name line makes the same choice.
        last_leaf = entry.leaf;
        dump.push_back(std::move(entry));
    }
    return dump;
}

const ReportSection& cpuid_info_section() {
    static const ReportSection section{
        .change_headings = {{"cpuid", "CPUID info", cpuid_change_line}},
        .text_heading = CPUID_HEADING.data(),
        .read_text = read_cpuid_text,
        .read_json = read_cpuid_json,
        .compare = compare_cpuid,
    };
    return section;
}
