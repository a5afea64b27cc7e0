#include "report_sources.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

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

// A text report ends its last line, and every run writes the file list's
// heading (a refused run its refusal under it), whatever it was asked.
bool text_report_whole(std::string_view bytes, std::string* error) {
    if (bytes.back() != '\n') {
        *error = "text report cut short: its last line has no line end";
        return false;
    }
    if (bytes.find("\nFile info\r\n") == std::string_view::npos && bytes.find("\nFile info\n") == std::string_view::npos) {
        *error = "text report cut short: it ends before its file list";
        return false;
    }
    return true;
}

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
    if (!looks_like_report_json(bytes) && !text_report_whole(bytes, error)) {
        *report = ReportRecord{};
        return false;
    }
    return true;
}
