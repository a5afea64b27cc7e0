#include "report_text_parser.h"

#include <cstdlib>
#include <optional>

#include "../privacy/redactor.h"
#include "../sysinfo/machine_identity.h"

namespace {

constexpr std::string_view TOOL_LINE = "VO Deze v";
constexpr std::string_view WOW64_LINE = "Running in Wow64";
constexpr std::string_view CREATED_LINE = "Created  : ";
constexpr std::string_view REFUSED_LINE = "VO Deze is executed from invalid path";
constexpr std::string_view MARGIN = "    ";
constexpr std::string_view NOBODY_LINE = "    -- nobody --";
constexpr std::string_view STATE_LINE = "    state   : ";
constexpr std::string_view INSTANCE_LINE = "    instance: ";
constexpr std::string_view SERVICE_LINE = "    service : ";
constexpr std::string_view FILE_LINE = "    file    : ";
constexpr std::string_view SHA256_LINE = "    sha256    : ";
constexpr std::string_view SIGNATURE_LINE = "    signature : ";
constexpr std::string_view SIGNER_LINE = "    signer    : ";
constexpr std::string_view SIGNED_AT_LINE = "    signed at : ";
constexpr std::string_view ISSUER_LINE = "    issuer    : ";
constexpr std::string_view THUMBPRINT_LINE = "    thumbprint: ";
constexpr std::string_view CATALOG_LINE = "    catalog   : ";
constexpr std::string_view PROBLEM_DEVICES = "Problem device info";
constexpr std::string_view SYSTEM_DETAILS = "System details";

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The lines as views into the text, which outlives the reading.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        at = next;
    }
    return lines;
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

}  // namespace

bool parse_file_line(std::string_view line, FileRecord* file) {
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

bool looks_like_report_text(std::string_view text) { return starts_with(text, TOOL_LINE); }

namespace {

class ReportReader {
public:
    ReportReader(std::vector<std::string_view> lines, ReportRecord* report) : lines_(std::move(lines)), report_(report) {}

    void read() {
        report_->tool_version = lines_[0].substr(TOOL_LINE.size());
        at_ = 1;
        skip_blank();
        if (at_line(WOW64_LINE)) {
            report_->wow64 = true;
            next_paragraph();
        }
        if (starts_with(line(), CREATED_LINE)) {
            report_->created = line().substr(CREATED_LINE.size());
            next_paragraph();
        }
        if (at_line(REDACTED_LINE)) {
            report_->redacted = true;
            next_paragraph();
        }
        if (starts_with(line(), COMPUTER_LABEL)) {
            report_->machine = std::string(line().substr(std::string_view(COMPUTER_LABEL).size()));
            ++at_;
        }
        if (starts_with(line(), MACHINE_LABEL)) {
            report_->machine_id = std::string(line().substr(std::string_view(MACHINE_LABEL).size()));
            next_paragraph();
        }
        if (at_line("Windows info")) read_system();
        if (at_line(SYSTEM_DETAILS)) read_system_details();
        if (at_line("CPUID info")) read_cpuid();
        if (at_line("File info")) next_paragraph();
        if (at_line(REFUSED_LINE)) {
            report_->refused = true;
            next_paragraph();
        } else {
            read_files();
            if (at_line("Device info")) {
                next_paragraph();
                read_devices();
            }
            if (at_line(PROBLEM_DEVICES)) read_problem_devices();
        }
        for (; at_ < lines_.size(); ++at_)
            if (!line().empty()) report_->other_lines.emplace_back(line());
    }

private:
    bool done() const { return at_ >= lines_.size(); }
    std::string_view line() const { return done() ? std::string_view() : lines_[at_]; }
    std::string_view line_after(std::size_t n) const {
        return at_ + n < lines_.size() ? lines_[at_ + n] : std::string_view();
    }
    bool at_line(std::string_view text) const { return !done() && line() == text; }
    bool blank() const { return !done() && line().empty(); }
    void skip_blank() {
        if (blank()) ++at_;
    }
    void next_paragraph() {
        ++at_;
        skip_blank();
    }
    void keep_unread() { report_->other_lines.emplace_back(line()); }

    void read_system() {
        next_paragraph();
        std::size_t start = at_;
        SystemRecord system;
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
        if (read_literal(text, " Service Pack ") && !read_number(text, &pack)) return false;
        s->major = as_u32(major);
        s->minor = as_u32(minor);
        s->build = as_u32(build);
        s->service_pack = static_cast<std::int32_t>(pack);
        return text.empty();
    }

    static bool read_processor_line(std::string_view text, SystemRecord* s) {
        long long count, level, high, low, clock;
        if (!read_literal(text, "Processor: (") || !read_number(text, &count) || !read_literal(text, ") ")) return false;
        std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) return false;
        s->architecture = std::string(text.substr(0, blank));
        text.remove_prefix(blank + 1);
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

    void read_system_details() {
        next_paragraph();
        SystemDetailsRecord details;
        for (; !done() && !line().empty(); ++at_)
            if (!read_system_fact(line(), &details)) keep_unread();
        skip_blank();
        report_->system_details = std::move(details);
    }

    static bool is_dump_line(std::string_view text) {
        return text.size() >= 11 && is_hex(std::string_view(text).substr(0, 8)) && text.compare(8, 3, " : ") == 0;
    }

    // The dump runs to its closing empty line. A processor-name text can be
    // empty too: an empty line followed by a leaf line or by the closing
    // empty line is such a name.
    void read_cpuid() {
        next_paragraph();
        std::vector<std::string> dump;
        if (is_dump_line(line())) {
            while (!done()) {
                if (line().empty()) {
                    bool more = at_ + 1 < lines_.size();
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

    void read_files() {
        bool folders = false;
        FileRecord* last = nullptr;  // the line that hash and signature lines belong to
        for (; !done() && line() != "Device info" && line() != PROBLEM_DEVICES; ++at_) {
            if (line().empty()) {
                last = nullptr;
                continue;
            }
            if (line() == "Folder info") {
                folders = true;
                last = nullptr;
                continue;
            }
            if (last && read_trust_line(line(), last)) continue;
            FileRecord file;
            if (!parse_file_line(line(), &file)) {
                keep_unread();
                last = nullptr;
                continue;
            }
            auto& list = folders ? report_->folders : report_->files;
            list.push_back(std::move(file));
            last = file_with_trust_lines(&list.back());
        }
    }

    // Only a file that was found has hash and signature lines.
    static FileRecord* file_with_trust_lines(FileRecord* file) {
        return file->outcome == FileOutcome::not_found ? nullptr : file;
    }

    static std::size_t margin_of(std::string_view text) {
        std::size_t n = text.find_first_not_of(' ');
        return n == std::string::npos ? text.size() : n;
    }

    bool at_device_line() const {
        return !done() && starts_with(line(), MARGIN) && line() != NOBODY_LINE && margin_of(line()) < line().size();
    }

    // A device's lines: the hardware ID, and the description when the next
    // line stands at the same margin and ends the device with an empty line.
    // (A device without description is followed straight by the next line.)
    DeviceLine read_device(bool matched) {
        std::size_t margin = margin_of(line());
        DeviceLine device;
        device.hardware_id = line().substr(margin);
        ++at_;
        std::string_view next = line();
        bool details = matched && starts_with(next, STATE_LINE);
        if (!details && !next.empty() && margin_of(next) == margin && next.size() > margin &&
            (line_after(1).empty())) {
            device.description = next.substr(margin);
            ++at_;
            skip_blank();
        }
        return device;
    }

    std::vector<DeviceLine> read_device_list() {
        std::vector<DeviceLine> devices;
        while (!done()) {
            if (blank() && starts_with(line_after(1), MARGIN) && line_after(1) != NOBODY_LINE) {
                ++at_;
                continue;
            }
            if (!at_device_line()) break;
            devices.push_back(read_device(false));
        }
        return devices;
    }

    DeviceDetailsRecord read_details() {
        DeviceDetailsRecord details;
        details.state = line().substr(STATE_LINE.size());
        ++at_;
        if (starts_with(line(), INSTANCE_LINE)) {
            details.instance = known(std::string_view(line()).substr(INSTANCE_LINE.size()));
            ++at_;
        }
        if (starts_with(line(), SERVICE_LINE)) {
            details.service = line().substr(SERVICE_LINE.size());
            ++at_;
        }
        if (starts_with(line(), FILE_LINE)) {
            FileRecord file;
            if (parse_file_line(std::string_view(line()).substr(FILE_LINE.size()), &file))
                details.file = std::move(file);
            else
                keep_unread();
            ++at_;
            if (details.file && file_with_trust_lines(&*details.file))
                while (!done() && read_trust_line(line(), &*details.file)) ++at_;
        }
        while (!done() && read_driver_line(line(), &details)) ++at_;
        skip_blank();
        return details;
    }

    static bool read_heading_number(std::string_view text, std::string_view prefix, long long* number) {
        std::string_view rest = text;
        return read_literal(rest, prefix) && read_number(rest, number) && rest == ":";
    }

    void read_devices() {
        long long number = 0;
        while (!done() && !at_line(PROBLEM_DEVICES)) {
            if (line().empty()) {
                ++at_;
                continue;
            }
            if (!read_heading_number(line(), "device no.", &number)) {
                keep_unread();
                ++at_;
                continue;
            }
            next_paragraph();
            DeviceMatchRecord match;
            if (at_device_line() && !starts_with(line(), STATE_LINE)) match.device = read_device(true);
            if (starts_with(line(), STATE_LINE)) match.details = read_details();
            read_match_sections(&match);
            report_->devices.push_back(std::move(match));
        }
    }

    void read_match_sections(DeviceMatchRecord* match) {
        long long level = 0;
        while (!done()) {
            if (line().empty()) {
                ++at_;
            } else if (line() == "parents:") {
                next_paragraph();
                match->parents_asked = true;
                match->parents = read_device_list();
            } else if (read_heading_number(line(), "neighbourhood lev.", &level)) {
                next_paragraph();
                NeighbourhoodRecord n;
                n.level = static_cast<long>(level);
                if (at_line(NOBODY_LINE))
                    next_paragraph();
                else
                    n.devices = read_device_list();
                match->neighbourhoods.push_back(std::move(n));
            } else if (starts_with(line(), "device no.") || at_line(PROBLEM_DEVICES)) {
                return;
            } else {
                keep_unread();
                ++at_;
            }
        }
    }

    // "none", "unknown" (no device list), or each device in trouble: its
    // lines as a listed device's, then its details.
    void read_problem_devices() {
        next_paragraph();
        ProblemDevicesRecord problems;
        // A device whose ID reads "unknown" or "none" has further lines.
        bool alone = line_after(1).empty();
        problems.listed = !(at_line("    unknown") && alone);
        if (!problems.listed || (at_line("    none") && alone)) next_paragraph();
        while (problems.listed && at_device_line()) {
            std::size_t start = at_;
            ProblemDeviceRecord found;
            found.device = read_device(true);
            if (!starts_with(line(), STATE_LINE)) {
                // Without its state line the entry is kept as lines.
                for (std::size_t n = start; n < at_; ++n)
                    if (!lines_[n].empty()) report_->other_lines.emplace_back(lines_[n]);
                continue;
            }
            found.details = read_details();
            problems.devices.push_back(std::move(found));
        }
        report_->problem_devices = std::move(problems);
    }

    std::vector<std::string_view> lines_;
    ReportRecord* report_;
    std::size_t at_ = 0;
};

}  // namespace

bool parse_report_text(std::string_view text, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    if (!looks_like_report_text(text)) {
        *error = "not a wzinfo report: the first line is not \"VO Deze v...\"";
        return false;
    }
    ReportReader(split_lines(text), report).read();
    return true;
}
