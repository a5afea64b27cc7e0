#include "report_text_lines.h"

#include <cstdlib>
#include <utility>

#include "report_text_parser.h"

namespace report_text {

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool is_hex(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

std::uint32_t hex_value(std::string_view text) {
    return static_cast<std::uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
}

// A decimal number as "%i" prints it: an optional minus and digits.
bool read_number(std::string_view& text, long long* value) {
    std::size_t n = 0;
    if (n < text.size() && text[n] == '-') ++n;
    std::size_t digits = n;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9' && n - digits < 12) ++n;
    if (n == digits) return false;
    *value = std::strtoll(std::string(text.substr(0, n)).c_str(), nullptr, 10);
    text.remove_prefix(n);
    return true;
}

bool read_literal(std::string_view& text, std::string_view literal) {
    if (!starts_with(text, literal)) return false;
    text.remove_prefix(literal.size());
    return true;
}

// "%i" of an unsigned field prints its bits as a signed number.
std::uint32_t as_u32(long long value) { return static_cast<std::uint32_t>(value); }

// The four parts of a version, or "unknown".
bool is_version_field(std::string_view text) {
    if (text == "unknown") return true;
    for (int part = 0; part < 4; ++part) {
        long long value = 0;
        if (part > 0 && !read_literal(text, ".")) return false;
        if (text.empty() || text[0] == '-' || !read_number(text, &value)) return false;
    }
    return text.empty();
}

std::optional<std::string> known(std::string_view text) {
    if (text == "unknown") return std::nullopt;
    return std::string(text);
}

// The module's part of a line: "FV : FVS : MIV [L]" and, for a special
// build, " (TEXT)". The FileVersion string and the special-build text may
// hold anything; the fixed and module-info versions and the letter cannot.
bool parse_module_fields(std::string_view rest, FileRecord* file) {
    std::size_t first = rest.find(" : ");
    if (first == std::string_view::npos || !is_version_field(rest.substr(0, first))) return false;
    std::size_t letter_at = std::string_view::npos;  // of " [L]"
    auto fits = [&](std::size_t bracket) {
        if (bracket + 4 > rest.size() || rest[bracket + 3] != ']') return false;
        char letter = rest[bracket + 2];
        if (letter != 'R' && letter != 'T' && letter != 'D') return false;
        // The module-info version is at most "255.255.255.255": its " : "
        // stands close before the bracket.
        std::size_t from = bracket > first + 18 ? bracket - 18 : first + 1;
        std::size_t sep = bracket > from ? rest.substr(from, bracket - from).rfind(" : ") : std::string_view::npos;
        if (sep == std::string_view::npos) return false;
        sep += from;
        return is_version_field(rest.substr(sep + 3, bracket - sep - 3));
    };
    if (ends_with(rest, "]")) {
        if (rest.size() >= 4 && fits(rest.size() - 4)) letter_at = rest.size() - 4;
    } else if (ends_with(rest, ")")) {
        // The first place that reads " : MIV [L] (" and ends the line with ")".
        for (std::size_t at = rest.find(" [", first); at != std::string_view::npos; at = rest.find(" [", at + 1)) {
            if (fits(at) && rest.substr(at + 4, 2) == " (") {
                letter_at = at;
                break;
            }
        }
    }
    if (letter_at == std::string_view::npos) return false;
    std::size_t sep = rest.rfind(" : ", letter_at);
    file->outcome = FileOutcome::module;
    file->file_version = known(rest.substr(0, first));
    file->file_version_string = known(rest.substr(first + 3, sep > first + 3 ? sep - first - 3 : 0));
    file->module_info_version = known(rest.substr(sep + 3, letter_at - sep - 3));
    file->build_letter = rest[letter_at + 2];
    file->special_build = letter_at + 4 < rest.size();
    if (file->special_build) file->special_build_text = known(rest.substr(letter_at + 6, rest.size() - letter_at - 7));
    return true;
}

std::string without_padding(std::string_view field) {
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    return std::string(field);
}

// A line below the signature's verdict, once each: false for another.
bool read_signature_line(std::string_view line, SignatureRecord* signature) {
    const std::pair<std::string_view, std::optional<std::string>*> lines[] = {
        {SIGNER_LINE, &signature->signer},         {SIGNED_AT_LINE, &signature->signed_at},
        {ISSUER_LINE, &signature->issuer},         {THUMBPRINT_LINE, &signature->thumbprint},
        {CATALOG_LINE, &signature->catalog},
    };
    for (const auto& [label, value] : lines)
        if (!*value && read_literal(line, label)) {
            *value = std::string(line);
            return true;
        }
    return false;
}

// A line below a file line: its hash, its signature's verdict or a line
// below that. False for any other line; a signer without a verdict before
// it is none.
bool read_trust_line(std::string_view line, FileRecord* file) {
    if (read_literal(line, SHA256_LINE)) {
        file->sha256 = std::string(line);
    } else if (read_literal(line, SIGNATURE_LINE)) {
        file->signature = SignatureRecord();
        file->signature->verdict = std::string(line);
    } else {
        return file->signature && read_signature_line(line, &*file->signature);
    }
    return true;
}

// A line of the driver package or the service state in a device's details,
// "    LABEL   : value" with the label in a field of 8.
bool read_driver_line(std::string_view line, DeviceDetailsRecord* details) {
    if (line.size() < 14 || !read_literal(line, MARGIN) || line.substr(8, 2) != ": ") return false;
    std::string label = without_padding(line.substr(0, 8));
    std::optional<std::string> value = known(line.substr(10));
    if (label == "start" || label == "status") {
        ServiceStateRecord& state = details->service_state ? *details->service_state : details->service_state.emplace();
        (label == "start" ? state.start : state.status) = value;
        return true;
    }
    for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) {
        if (label != field.label) continue;
        if (!details->package) details->package.emplace();
        (*details->package).*field.member = value;
        return true;
    }
    return false;
}

// One line of the "System details" section, "LABEL    : value" with the
// label in a field of 9. False for a line of another shape.
bool read_system_fact(std::string_view line, SystemDetailsRecord* details) {
    if (line.size() < 11 || line.substr(9, 2) != ": " || line[0] == ' ') return false;
    std::string label = without_padding(line.substr(0, 9));
    std::string_view value = line.substr(11);
    auto& facts = details->facts;
    if (label == TIME_ZONE_FACT) {
        // "NAME, UTC+09:00[, daylight saving time]" or "NAME, UTC offset unknown"
        std::size_t at = value.rfind(", UTC");
        if (at != std::string_view::npos) {
            facts.emplace_back(TIME_ZONE_FACT, value.substr(0, at));
            facts.emplace_back(UTC_OFFSET_FACT, value.substr(at + 2));
            return true;
        }
    } else if (label == SYSTEM_DRIVE_FACT) {
        // "C: 12.3 GB free of 99.9 GB" or "C: unknown"
        std::size_t of = value.rfind(" free of ");
        std::string_view before = value.substr(0, of == std::string_view::npos ? 0 : of);
        std::size_t unit = before.rfind(' ');
        std::size_t free_at = unit == std::string_view::npos || unit == 0 ? unit : before.rfind(' ', unit - 1);
        if (free_at != std::string_view::npos) {
            facts.emplace_back(SYSTEM_DRIVE_FACT, before.substr(0, free_at));
            facts.emplace_back(DRIVE_SIZE_FACT, value.substr(of + 9));
            facts.emplace_back(DRIVE_FREE_FACT, before.substr(free_at + 1));
            return true;
        }
        if (value != "unknown" && ends_with(value, " unknown")) {
            facts.emplace_back(SYSTEM_DRIVE_FACT, value.substr(0, value.size() - 8));
            facts.emplace_back(DRIVE_SIZE_FACT, "unknown");
            facts.emplace_back(DRIVE_FREE_FACT, "unknown");
            return true;
        }
    }
    facts.emplace_back(label, value);
    return true;
}

}  // namespace report_text


bool parse_file_line(std::string_view line, FileRecord* file) {
    using namespace report_text;
    *file = FileRecord{};
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return false;
    // A name that was not found is printed as configured and may hold a tab;
    // a name that was found is a real path, which cannot.
    for (auto [ending, outcome] : {std::pair{std::string_view("\tNot found"), FileOutcome::not_found},
                                   std::pair{std::string_view("\tNot readable"), FileOutcome::not_readable},
                                   std::pair{std::string_view("\tNot a module"), FileOutcome::not_a_module}}) {
        if (ends_with(line, ending)) {
            file->path = without_padding(line.substr(0, line.size() - ending.size()));
            file->outcome = outcome;
            return true;
        }
    }
    file->path = without_padding(line.substr(0, tab));
    std::string_view rest = line.substr(tab + 1);
    if (!parse_module_fields(rest, file)) {
        file->outcome = FileOutcome::unreadable;
        file->raw = std::string(rest);
    }
    return true;
}

std::vector<CpuidLine> parse_cpuid_dump(const std::vector<std::string>& lines) {
    using namespace report_text;
    std::vector<CpuidLine> dump;
    std::uint32_t last_leaf = 0;
    for (const std::string& text : lines) {
        std::string_view line = text;
        CpuidLine entry;
        bool head = line.size() >= 11 && is_hex(line.substr(0, 8)) && line.substr(8, 3) == " : ";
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
            entry.text = std::string(line.substr(21, line.size() - 22));
        } else {
            // A processor-name text stands where its last leaf would.
            entry.kind = CpuidLineKind::name;
            entry.leaf = last_leaf >= 0x80860000u ? 0x80860006u : 0x80000004u;
            entry.text = std::string(line);
        }
        last_leaf = entry.leaf;
        dump.push_back(std::move(entry));
    }
    return dump;
}

