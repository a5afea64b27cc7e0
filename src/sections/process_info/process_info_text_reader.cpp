/*
 * Reads the "Process info" section of a text report back into report->processes.
 * parse_process_line recognises each process's header line. ProcessInfoTextReader walks the lines
 * until the next heading and takes the section-wide lines itself: the 32-bit notice, the list
 * error and the unmatched patterns. Every other line goes to the most recent process. last_ points
 * to the file line that the following hash and signature lines attach to; it is cleared at blank
 * lines and at each new process. A line that no rule takes is kept unread.
 */
#include "process_info_text_reader.h"

#include <cstdlib>

#include "../../compare/report_text_lines.h"
#include "../file_line/file_line_parts.h"

namespace {

constexpr std::string_view READS_32_BIT_ONLY_LINE = "The 32-bit program cannot read the modules of 64-bit processes";
constexpr std::string_view LIST_NOT_READ = "    process list not read: ";
constexpr std::string_view PROCESS_PREFIX = "Process ";
constexpr std::string_view NOT_OPENED = "    not opened: ";
constexpr std::string_view OTHER_BITNESS = "    not read  : ";
constexpr std::string_view OUTSIDE = "    outside   : ";
constexpr std::string_view NOT_LOADED = "    not loaded: ";
constexpr std::string_view UNMATCHED = "No process matches ";

// "Process <path> (PID <n>, <32|64>-bit)": false for any other line.
bool parse_process_line(std::string_view line, ProcessReadBack* process) {
    if (!report_text::starts_with(line, PROCESS_PREFIX)) return false;
    // rfind finds the last occurrences, so a path that itself holds ", " still parses. For
    // example, "Process C:\\a, b\\x.exe (PID 120, 64-bit)" gives the path "C:\\a, b\\x.exe", PID
    // 120 and 64 bits.
    std::size_t open = line.rfind(" (PID ");
    std::size_t comma = line.rfind(", ");
    if (open == std::string_view::npos || comma == std::string_view::npos || comma < open) return false;
    std::string_view bits = line.substr(comma + 2);
    if (bits != "32-bit)" && bits != "64-bit)") return false;
    std::string pid(line.substr(open + 6, comma - open - 6));
    // The PID must be one to ten digits and nothing else.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 10) return false;
    process->path = std::string(line.substr(PROCESS_PREFIX.size(), open - PROCESS_PREFIX.size()));
    process->pid = static_cast<std::uint32_t>(std::strtoull(pid.c_str(), nullptr, 10));
    process->bits = bits[0] == '3' ? 32 : 64;
    return true;
}

class ProcessInfoTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    void read() {
        // Without the heading the section is absent, and report->processes stays empty.
        if (!at_line(PROCESS_INFO_HEADING)) return;
        next_paragraph();
        ProcessInfoReadBack info;
        for (; !done() && !at_later_heading(); ++at_) {
            // A blank line ends the hash and signature lines of the file before it.
            if (line().empty()) {
                last_ = nullptr;
                continue;
            }
            if (!read_line(&info)) keep_unread();
        }
        report_->processes = std::move(info);
    }

private:
    bool read_line(ProcessInfoReadBack* info) {
        std::string_view l = line();
        ProcessReadBack process;
        if (parse_process_line(l, &process)) {
            info->processes.push_back(std::move(process));
            last_ = nullptr;
            return true;
        }
        // The assignment yields true, so the notice counts as read.
        if (l == READS_32_BIT_ONLY_LINE) return info->reads_32_bit_only = true;
        if (report_text::starts_with(l, LIST_NOT_READ)) {
            info->error = std::string(l.substr(LIST_NOT_READ.size()));
            return true;
        }
        if (report_text::starts_with(l, UNMATCHED)) {
            info->unmatched.emplace_back(l.substr(UNMATCHED.size()));
            return true;
        }
        // Any other line before the first process line is not taken.
        if (info->processes.empty()) return false;
        return read_process_line(l, &info->processes.back());
    }

    // A line below a process line: why it was not read, a module's line,
    // the lines below a module's line (its hash, signature and marks).
    bool read_process_line(std::string_view l, ProcessReadBack* process) {
        if (report_text::starts_with(l, NOT_OPENED)) {
            process->reading = "not_opened";
            process->reason = std::string(l.substr(NOT_OPENED.size()));
            return true;
        }
        if (report_text::starts_with(l, OTHER_BITNESS)) {
            process->reading = "other_bitness";
            return true;
        }
        // Hash and signature lines go to the latest file line before any module rule is tried.
        if (last_ && read_trust_line(l, last_)) return true;
        std::vector<ProcessModuleReadBack>& modules = process->modules;
        // outside marks the module just read. With no module yet, the line falls through and is
        // tried as a file line.
        if (report_text::starts_with(l, OUTSIDE) && !modules.empty()) return modules.back().outside = true;
        // The line above was the folder's copy: it belongs to the module before it.
        if (report_text::starts_with(l, NOT_LOADED) && modules.size() >= 2 &&
            !modules[modules.size() - 2].folder_copy) {
            // The copy moves from the last entry into the one before it, and later trust lines
            // then belong to that copy; a module that already has a copy takes no second one.
            modules[modules.size() - 2].folder_copy = std::move(modules.back().file);
            modules.pop_back();
            last_ = &*modules.back().folder_copy;
            return true;
        }
        FileRecord file;
        if (!parse_file_line(l, &file)) return false;
        modules.push_back({std::move(file), false, std::nullopt});
        last_ = file_with_trust_lines(&modules.back().file);
        return true;
    }

    FileRecord* last_ = nullptr;  // the file line that hash and signature lines belong to
};

}  // namespace

void read_process_info_text(TextReportPlace* place, ReportRecord* report) {
    ProcessInfoTextReader(place, report).read();
}
