/*
 * Reads the section back from a text report. After the heading, each paragraph of non-blank lines
 * is one entry. Its first parsable file line is the entry's own, and each later file line opens a
 * module. Labelled lines attach to the entry or to its latest module. A hash or signature line
 * goes to the latest file. The result replaces report_->dependencies once the section's lines run
 * out.
 */
#include "dependency_info_text_reader.h"

#include <string_view>

#include "../file_line/file_line_parts.h"
#include "dependency_info_text.h"

namespace {

class DependencyInfoTextReader : TextSectionReader {
public:
    using TextSectionReader::TextSectionReader;

    void read() {
        // For a refused report, or one without the heading here, dependencies is left unset.
        if (report_->refused || !at_line(DEPENDENCY_INFO_HEADING)) return;
        next_paragraph();
        DependencyInfoRecord section;
        std::optional<DependencyEntryRecord> entry;
        for (; !done() && !at_later_heading(); ++at_) {
            // A blank line closes the current entry. Blank lines with no entry open are passed
            // over.
            if (line().empty()) {
                if (entry) section.entries.push_back(std::move(*entry));
                entry.reset();
                continue;
            }
            // Labels are tried only once an entry is open. Before that, every line must parse as a
            // file line.
            if (entry && read_label_line(&*entry)) continue;
            FileRecord file;
            // A line that is neither a label nor a file line goes to keep_unread and does not
            // break the entry.
            if (!parse_file_line(line(), &file)) {
                keep_unread();
                continue;
            }
            if (!entry) {
                entry.emplace().file = std::move(file);
            } else {
                entry->modules.emplace_back().file = std::move(file);
            }
        }
        // The last entry needs no blank line after it: the end of the report or the next heading
        // closes it.
        if (entry) section.entries.push_back(std::move(*entry));
        report_->dependencies = std::move(section);
    }

private:
    // The text after a label, when the line has it.
    std::optional<std::string> after(const char* label) const {
        std::string_view text = line();
        std::string_view start(label);
        // The labels carry their padding, so a line must start with, for example, "    found
        // : " exactly, blanks included.
        if (text.substr(0, start.size()) != start) return std::nullopt;
        return std::string(text.substr(start.size()));
    }

    // A line below a file line: the section's own, or the file's hash and
    // signature lines.
    bool read_label_line(DependencyEntryRecord* entry) {
        // Before the first module, labelled and trust lines belong to the entry's own file.
        DependencyModuleRecord* module = entry->modules.empty() ? nullptr : &entry->modules.back();
        FileRecord* file = module ? &module->file : &entry->file;
        if (auto text = after(DEPENDENCY_MACHINE_LABEL)) {
            entry->machine = *text;
        } else if (auto found = after(DEPENDENCY_FOUND_LABEL); found && module) {
            module->found = *found;
        } else if (auto passed = after(DEPENDENCY_PASSED_LABEL); passed && module) {
            module->passed_over.push_back(*passed);
        } else if (auto missing = after(DEPENDENCY_MISSING_LABEL)) {
            entry->missing.push_back(*missing);
        } else if (auto damaged = after(DEPENDENCY_DAMAGED_LABEL)) {
            entry->damaged.push_back(*damaged);
        } else if (auto start = after(DEPENDENCY_START_LABEL)) {
            entry->can_start = *start;
        } else {
            // Any other line is taken as a hash or signature line of the latest file, but only
            // when that file takes such lines and read_trust_line accepts it. Otherwise the line
            // is not a label line.
            return file_with_trust_lines(file) && read_trust_line(line(), file);
        }
        return true;
    }
};

}  // namespace

void read_dependency_info_text(TextReportPlace* place, ReportRecord* report) {
    DependencyInfoTextReader(place, report).read();
}
