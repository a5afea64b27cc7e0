#include "run_steps.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "../report/report_output.h"

namespace {

// One sentence: the system's texts end in a line break (FormatMessage) or in
// no stop at all (strerror).
std::string as_sentence(std::string reason) {
    while (!reason.empty() && static_cast<unsigned char>(reason.back()) <= ' ') reason.pop_back();
    if (reason.empty()) reason = "unknown error";
    if (reason.back() != '.') reason += '.';
    return reason;
}

}  // namespace

std::string report_not_created_message(const std::string& reason, const char* file_name) {
    return std::string(file_name) + " cannot be written: " + as_sentence(reason) + "\n";
}

std::string report_incomplete_message(const std::string& reason, const char* file_name) {
    return std::string(file_name) + " is incomplete: " + as_sentence(reason) + "\n";
}

void format_creation_time(std::time_t when, char (&text)[100]) {
    text[0] = '\0';
    const std::tm* local = std::localtime(&when);
    if (!local || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0) text[0] = '\0';
}

namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto year_of_era = static_cast<unsigned>(year - era * 400);
    unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

std::int64_t seconds_of(const std::tm& t) {
    return days_from_civil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1), static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

}  // namespace

std::string iso_creation_time(std::time_t when) {
    // The C runtime's "%z" names the zone on Windows instead of giving its
    // offset, so the offset is the difference of the local and UTC clocks.
    const std::tm* converted = std::localtime(&when);
    if (!converted) return "";
    std::tm local = *converted;
    converted = std::gmtime(&when);
    if (!converted) return "";
    std::int64_t offset_minutes = (seconds_of(local) - seconds_of(*converted)) / 60;
    char text[64];
    char sign = offset_minutes < 0 ? '-' : '+';
    if (offset_minutes < 0) offset_minutes = -offset_minutes;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign,
                  static_cast<int>(offset_minutes / 60), static_cast<int>(offset_minutes % 60));
    return text;
}

void print_header(bool wow64, const char* time_text) {
    report_print("VO Deze v%s\n\n", TOOL_VERSION);
    if (wow64) report_print("Running in Wow64\n\n");
    report_print("Created  : %s\n\n", time_text);
}

void print_file_heading(const RunConfig& config) {
    if (config.files.count > 0) report_print("File info\n\n");
}

FileList take_file_list(RunConfig* config) { return std::move(config->exact.files); }

namespace {

WideText folder_section_marker() {
    WideText marker;
    for (const char* c = FOLDER_SECTION_MARKER; *c; ++c) marker += static_cast<WideChar>(*c);
    return marker;
}

}  // namespace

void append_folder_marker(const RunConfig& config, FileList* files) {
    if (config.folder_paths.count > 0) files->push_back(folder_section_marker());
}

void report_entries(FileList&& files, EntryReporter report_entry) {
    const WideText marker = folder_section_marker();
    bool in_folder_part = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] == marker) {
            if (i > 0) report_print("\n");
            report_print("Folder info\n\n");
            in_folder_part = true;
        } else if (report_entry) {
            ScopedString<WideChar> name;
            wide_string_assign(name.get(), files[i].c_str());
            WideText().swap(files[i]);
            report_entry(name.get(), in_folder_part);
        }
    }
    if (!files.empty()) report_print("\n");
}
