#include "report_sources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "report_file_kind.h"
#include "report_json_reader.h"
#include "report_load.h"
#include "report_text_parser.h"

namespace {

namespace fs = std::filesystem;

using OnReport = std::function<void(const std::string&)>;
using OnTrouble = std::function<void(const std::string&, const std::string&)>;

void expand_folder(const std::string& folder, const OnReport& on_report, const OnTrouble& on_trouble) {
    std::vector<fs::path> entries;
    std::error_code failed;
    for (fs::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
        entries.push_back(it->path());
    if (failed) {
        on_trouble(folder, "the folder cannot be read: " + failed.message());
        return;
    }
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        std::string name = entry.string();
        std::error_code no_type;
        if (fs::is_directory(entry, no_type))
            on_trouble(name, "a folder inside a folder of reports, not read");
        else
            on_report(name);
    }
}

void expand_name(const std::string& name, const OnReport& on_report, const OnTrouble& on_trouble) {
    std::error_code no_type;
    if (fs::is_directory(name, no_type))
        expand_folder(name, on_report, on_trouble);
    else
        on_report(name);
}

void expand_list(const std::string& list, const OnReport& on_report, const OnTrouble& on_trouble) {
    std::ifstream in(list, std::ios::binary);
    if (!in) {
        on_trouble(list, std::string("the list cannot be read: ") + std::strerror(errno));
        return;
    }
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) expand_name(line, on_report, on_trouble);
    }
    if (in.bad()) on_trouble(list, "the list could not be read to its end");
}

// The last line of the text, without its line end; empty when the text
// ends in an empty line.
std::string_view last_line(std::string_view text) {
    text.remove_suffix(1);  // the final "\n"
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::size_t start = text.find_last_of('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

std::string_view last_filled_line(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::size_t start = text.find_last_of('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

// Headings that a run always follows with lines of their own.
bool heading_with_lines(std::string_view line) {
    return line == "Windows info" || line == "System details" || line == "File info" ||
           line == "Problem device info";
}

// Every part of a text report, from the header's lines to a device's
// entry, closes with an empty line, whatever the run was asked: so a whole
// report ends in one, and not right under a heading that always has lines.
// A report cut right after such an empty line reads as a run that asked
// for less.
bool text_report_whole(std::string_view bytes, const ReportRecord& report, std::string* error) {
    if (bytes.back() != '\n') {
        *error = "text report cut short: its last line has no line end";
        return false;
    }
    if (!last_line(bytes).empty()) {
        *error = "text report cut short: it ends inside a section";
        return false;
    }
    if (heading_with_lines(last_filled_line(bytes))) {
        *error = "text report cut short: it ends under a heading";
        return false;
    }
    // Every run writes its creation time, an empty one when the clock
    // could not be read.
    if (!report.created) {
        *error = "text report cut short: it ends before its creation time";
        return false;
    }
    return true;
}

std::optional<std::string> refused_file(const std::string& name) { return kind_refusal(query_report_file(name).kind); }

}  // namespace

void for_each_report_name(const std::vector<std::string>& names, const OnReport& on_report,
                          const OnTrouble& on_trouble) {
    for (const std::string& name : names) {
        if (name.size() > 1 && name[0] == '@')
            expand_list(name.substr(1), on_report, on_trouble);
        else
            expand_name(name, on_report, on_trouble);
    }
}

bool load_whole_report(const std::string& name, ReportRecord* report, std::string* error) {
    if (std::optional<std::string> refusal = refused_file(name)) {
        *error = *refusal;
        return false;
    }
    std::string bytes;
    switch (read_report_file(name.c_str(), &bytes, error)) {
        case ReportRead::unreadable: *error = "cannot be read: " + *error; return false;
        case ReportRead::not_a_report: return false;
        case ReportRead::read: break;
    }
    if (bytes.empty()) {
        *error = "empty file";
        return false;
    }
    if (!load_report(bytes, report, error)) return false;
    if (!looks_like_report_json(bytes) && !text_report_whole(bytes, *report, error)) {
        *report = ReportRecord{};
        return false;
    }
    return true;
}
