#include "report_text_parser.h"

#include <cstdlib>
#include <optional>

#include "../privacy/redactor.h"
#include "../sysinfo/machine_identity.h"
#include "report_line_window.h"
#include "report_text_lines.h"

namespace {

// The line readers and labels (report_text_lines.h) that the section reader uses.
using report_text::starts_with;
using report_text::is_hex;
using report_text::read_number;
using report_text::read_literal;
using report_text::as_u32;
using report_text::known;
using report_text::read_trust_line;
using report_text::read_driver_line;
using report_text::read_system_fact;
using report_text::TOOL_LINE;
using report_text::WOW64_LINE;
using report_text::CREATED_LINE;
using report_text::REFUSED_LINE;
using report_text::MARGIN;
using report_text::NOBODY_LINE;
using report_text::STATE_LINE;
using report_text::INSTANCE_LINE;
using report_text::SERVICE_LINE;
using report_text::FILE_LINE;
using report_text::PROBLEM_DEVICES;
using report_text::SYSTEM_DETAILS;

constexpr const char* NO_TOOL_LINE = "not a wzinfo report: the first line is not \"VO Deze v...\"";

}  // namespace

bool looks_like_report_text(std::string_view text) { return starts_with(text, TOOL_LINE); }

namespace {

class ReportReader {
public:
    ReportReader(ReportLineWindow* lines, ReportRecord* report) : lines_(*lines), report_(report) {}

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
        for (; !done(); ++at_)
            if (!line().empty()) report_->other_lines.emplace_back(line());
    }

private:
    bool done() const { return !lines_.has(at_); }
    std::string_view line() const { return lines_[at_]; }
    std::string_view line_after(std::size_t n) const { return lines_[at_ + n]; }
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
                    bool more = lines_.has(at_ + 1);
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

    // A file line goes into its list once the lines below it (hash,
    // signature) are read: the list keeps a record as it is then.
    void read_files() {
        bool folders = false;
        std::optional<FileRecord> last;  // the line that hash and signature lines belong to
        auto put = [&](FileRecord&& file, bool to_folders) {
            (to_folders ? report_->folders : report_->files).push_back(file);
        };
        auto put_last = [&] {
            if (last) put(std::move(*last), folders);
            last.reset();
        };
        for (; !done() && line() != "Device info" && line() != PROBLEM_DEVICES; ++at_) {
            if (line().empty()) {
                put_last();
                continue;
            }
            if (line() == "Folder info") {
                put_last();
                folders = true;
                continue;
            }
            if (last && read_trust_line(line(), &*last)) continue;
            put_last();
            FileRecord file;
            if (!parse_file_line(line(), &file)) {
                keep_unread();
                continue;
            }
            if (file_with_trust_lines(&file))
                last = std::move(file);
            else
                put(std::move(file), folders);
        }
        put_last();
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

    ReportLineWindow& lines_;
    ReportRecord* report_;
    std::size_t at_ = 0;
};

}  // namespace

bool parse_report_text(std::string_view text, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    if (!looks_like_report_text(text)) {
        *error = NO_TOOL_LINE;
        return false;
    }
    ReportLineWindow lines(lines_of_text(text));
    ReportReader(&lines, report).read();
    return true;
}

bool parse_report_lines(const std::function<bool(std::string*)>& next, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    ReportLineWindow lines(next);
    if (!looks_like_report_text(lines[0])) {
        *error = NO_TOOL_LINE;
        return false;
    }
    ReportReader(&lines, report).read();
    return true;
}
