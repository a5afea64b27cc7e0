/*
 * Reads the "Crash info" section of a text report line by line into a CrashInfoReadBack. A "Crash
 * at" or "Damaged report" header starts a record and points crash_ or damaged_ at it. The labelled
 * lines that follow fill that record, and a blank line closes it. A fault file line also sets
 * trust_, so the hash and signature lines after it attach to that file. A line that no rule takes
 * is kept unread instead of ending the section.
 */
#include "crash_info_text_reader.h"

#include <cstdlib>

#include "../../compare/report_text_lines.h"
#include "../file_line/file_line_parts.h"

namespace {

constexpr std::string_view CRASH_PREFIX = "Crash at ";
constexpr std::string_view CRASH_PROGRAM = "    program   : ";
constexpr std::string_view CRASH_PATH = "    path      : ";
constexpr std::string_view CRASH_MODULE = "    module    : ";
constexpr std::string_view CRASH_EXCEPTION = "    exception : ";
constexpr std::string_view CRASH_REPORT_ID = "    report id : ";
constexpr std::string_view CRASH_FOLDER = "    folder    : ";
constexpr std::string_view CRASH_NOW = "    now       : ";
constexpr std::string_view DAMAGED_PREFIX = "Damaged report ";
constexpr std::string_view DAMAGE_REASON = "    reason    : ";
constexpr std::string_view NO_CRASH_REPORTS = "No crash reports";
constexpr std::string_view MORE_CRASHES = " more crash reports, older than those above";
constexpr std::string_view MORE_DAMAGED = " more damaged reports, older than those above";

// The text report writes "unknown" for a fact it lacks, and this turns that word back into an
// absent value.
std::optional<std::string> known_text(std::string_view text) {
    return text == "unknown" ? std::nullopt : std::optional<std::string>(text);
}

// "Crash at <time> UTC (<event type>)".
bool parse_crash_line(std::string_view line, CrashReadBack* crash) {
    // For "Crash at 2024-03-05 14:22:31 UTC (Application Error)", open is the space before "UTC".
    // The time runs up to open + 4, "2024-03-05 14:22:31 UTC". The event type is the text from
    // open + 6, just after "(", up to the final ")".
    if (!report_text::starts_with(line, CRASH_PREFIX) || line.empty() || line.back() != ')') return false;
    std::size_t open = line.find(" UTC (");
    if (open == std::string_view::npos) return false;
    crash->time = std::string(line.substr(CRASH_PREFIX.size(), open + 4 - CRASH_PREFIX.size()));
    crash->event_type = std::string(line.substr(open + 6, line.size() - open - 7));
    return true;
}

// "<name>, version <version>": the name may hold ", " itself.
void split_version(std::string_view text, std::optional<std::string>* name, std::optional<std::string>* version) {
    // The rfind takes the last ", version " (10 characters), so a name holding commas stays whole.
    // Without that marker, the whole text is the name and the version is left as it was.
    std::size_t at = text.rfind(", version ");
    if (at == std::string_view::npos) {
        *name = known_text(text);
        return;
    }
    *name = known_text(text.substr(0, at));
    *version = known_text(text.substr(at + 10));
}

// A number line: "<n><tail>".
bool parse_count(std::string_view line, std::string_view tail, std::size_t* count) {
    // The line must be longer than its tail, so a tail with no digits is refused. More than 18
    // digits is refused too, which keeps strtoull from overflowing. For example, "3 more crash
    // reports, older than those above" sets the count to 3.
    if (line.size() <= tail.size() || line.substr(line.size() - tail.size()) != tail) return false;
    std::string digits(line.substr(0, line.size() - tail.size()));
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    *count = static_cast<std::size_t>(std::strtoull(digits.c_str(), nullptr, 10));
    return true;
}

class CrashInfoTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    void read() {
        // A report without the heading leaves report->crashes unset. A report with the heading but
        // no crashes still gets an empty read-back.
        if (!at_line(CRASH_INFO_HEADING)) return;
        next_paragraph();
        CrashInfoReadBack info;
        for (; !done() && !at_later_heading(); ++at_) {
            // A blank line closes the open record, so any labelled line after it is no longer
            // taken as part of that record.
            if (line().empty()) {
                crash_ = nullptr;
                damaged_ = nullptr;
                trust_ = nullptr;
                continue;
            }
            if (!read_line(&info)) keep_unread();
        }
        report_->crashes = std::move(info);
    }

private:
    bool read_line(CrashInfoReadBack* info) {
        std::string_view l = line();
        if (CrashReadBack crash; parse_crash_line(l, &crash)) {
            info->crashes.push_back(std::move(crash));
            crash_ = &info->crashes.back();
            damaged_ = nullptr;
            trust_ = nullptr;
            return true;
        }
        // The rest of the header line is the folder. The reason stays empty until a reason line
        // follows.
        if (report_text::starts_with(l, DAMAGED_PREFIX)) {
            info->damaged.push_back({std::string(l.substr(DAMAGED_PREFIX.size())), ""});
            damaged_ = &info->damaged.back();
            crash_ = nullptr;
            trust_ = nullptr;
            return true;
        }
        if (damaged_ && report_text::starts_with(l, DAMAGE_REASON)) {
            damaged_->reason = std::string(l.substr(DAMAGE_REASON.size()));
            return true;
        }
        // The "No crash reports" line carries no fact, but it is taken as read so it is not kept
        // unread.
        if (report_text::starts_with(l, NO_CRASH_REPORTS)) return true;
        if (parse_count(l, MORE_CRASHES, &info->more_crashes) || parse_count(l, MORE_DAMAGED, &info->more_damaged))
            return true;
        // Labelled lines count only while a crash record is open. Without one, they fall through
        // to keep_unread.
        return crash_ && read_crash_line(l, crash_);
    }

    bool read_crash_line(std::string_view l, CrashReadBack* crash) {
        auto after = [&l](std::string_view label) { return l.substr(label.size()); };
        // The hash and signature lines after the fault file line go to that file before any crash
        // label is tried.
        if (trust_ && read_trust_line(l, trust_)) return true;
        if (report_text::starts_with(l, CRASH_PROGRAM)) {
            split_version(after(CRASH_PROGRAM), &crash->program, &crash->program_version);
        } else if (report_text::starts_with(l, CRASH_PATH)) {
            crash->program_path = std::string(after(CRASH_PATH));
        } else if (report_text::starts_with(l, CRASH_MODULE)) {
            std::string_view module = after(CRASH_MODULE);
            // The offset (after ", offset ", 9 characters) is split off the end first. So
            // "ntdll.dll, version 10.0.19041.1, offset 0x1234" leaves "ntdll.dll, version
            // 10.0.19041.1" for split_version.
            std::size_t offset = module.rfind(", offset ");
            if (offset != std::string_view::npos) {
                crash->offset = known_text(module.substr(offset + 9));
                module = module.substr(0, offset);
            }
            split_version(module, &crash->fault_module, &crash->fault_module_version);
        } else if (report_text::starts_with(l, CRASH_EXCEPTION)) {
            crash->exception = known_text(after(CRASH_EXCEPTION));
        } else if (report_text::starts_with(l, CRASH_REPORT_ID)) {
            crash->report_id = std::string(after(CRASH_REPORT_ID));
        } else if (report_text::starts_with(l, CRASH_FOLDER)) {
            crash->folder = std::string(after(CRASH_FOLDER));
        } else if (report_text::starts_with(l, CRASH_NOW)) {
            // The "now" line only marks the file as missing; its wording is not kept.
            crash->fault_file_missing = true;
        } else if (FileRecord file; !crash->fault_file && parse_file_line(l, &file)) {
            crash->fault_file = std::move(file);
            trust_ = file_with_trust_lines(&*crash->fault_file);
        } else {
            return false;
        }
        return true;
    }

    // These pointers point into the vectors being filled. Each is set to back() right after that
    // vector's push_back, so growth of the vector never leaves them stale. At most one of crash_
    // and damaged_ is set at a time.
    CrashReadBack* crash_ = nullptr;
    DamagedCrashReadBack* damaged_ = nullptr;
    FileRecord* trust_ = nullptr;  // the file line that hash and signature lines belong to
};

}  // namespace

void read_crash_info_text(TextReportPlace* place, ReportRecord* report) { CrashInfoTextReader(place, report).read(); }
