/*
 * Builds the crash section's record and text from the scanned crash reports. crash_info_of moves
 * each report into an entry and looks for its faulting module's file. It first uses the path from
 * the loaded-module list, else looks in the program's folder. Each file's line is cached by
 * upper-case path, so a file named by several reports is read once. crash_info_text then renders a
 * block per entry, the counts left out and the damaged report folders.
 */
#include "crash_info.h"

#include <cstdio>
#include <map>
#include <utility>

#include "../../crash_reports/exception_names.h"
#include "../../files/wildcard_match.h"
#include "../../report/report_format.h"

namespace {

WideText crash_folder_of(const WideText& path) {
    // Either separator counts; no separator gives an empty folder, which stops the folder search.
    std::size_t at = path.find_last_of(WIDE_TEXT("\\/"));
    return at == WideText::npos ? WideText() : path.substr(0, at);
}

// What each asked path's file holds, by upper-case path.
struct CrashFileCache {
    const CrashFileLine* file_line;
    const WideChar* upper_case;
    std::map<WideText, FileLine> lines;

    const FileLine& line_of(const WideText& path) {
        // The path is upper-cased through the upper_case table, so paths differing only in case
        // share one entry; the file is read only on a miss.
        WideText upper = upper_case_text(path.c_str(), upper_case);
        auto found = lines.find(upper);
        // The returned reference stays valid while the map lives, since std::map never moves its
        // nodes.
        if (found == lines.end()) found = lines.emplace(std::move(upper), (*file_line)(path)).first;
        return found->second;
    }
};

void find_fault_file(CrashEntry* entry, CrashFileCache* cache) {
    const CrashReport& report = entry->report;
    if (report.fault_module.empty()) return;
    if (report.fault_module_path) {
        // A path from the loaded modules is taken as it stands, whether or not the file is now
        // found.
        entry->source = FaultFileSource::loaded_modules;
        entry->fault_file = cache->line_of(*report.fault_module_path);
        return;
    }
    // Set before the folder search so any early return below leaves neither.
    entry->source = FaultFileSource::neither;
    WideText folder = crash_folder_of(report.program_path);
    // A bare module name only: a name with a path of its own is not one the
    // program's folder could hold.
    if (folder.empty() || report.fault_module.find_first_of(WIDE_TEXT("\\/:")) != WideText::npos) return;
    // E.g. program C:\App\a.exe and module b.dll look at C:\App\b.dll.
    const FileLine& line = cache->line_of(folder + WideChar('\\') + report.fault_module);
    if (!line.found) return;
    entry->source = FaultFileSource::program_folder;
    entry->fault_file = line;
}

std::string crash_text_or_unknown(const WideText& text) {
    return text.empty() ? std::string("unknown") : report_value_text(text);
}

std::string crash_exception_text(const CrashReport& report) {
    std::string text;
    // Code first with its known description, then the report's exception type after a comma; with
    // neither the text is "unknown".
    if (report.exception_code) {
        text = crash_code_text(*report.exception_code);
        if (const ExceptionName* name = exception_name(*report.exception_code))
            text += std::string(" (") + name->description + ")";
    }
    if (!report.exception_type.empty()) text += (text.empty() ? "" : ", ") + report_value_text(report.exception_type);
    return text.empty() ? "unknown" : text;
}

std::string crash_block_text(const CrashEntry& entry) {
    const CrashReport& r = entry.report;
    // Missing values print "unknown"; the path and report id lines are left out when empty.
    std::string text = "Crash at " + utc_time_text(r.time_utc) + " (" + report_value_text(r.event_type) + ")\n";
    text += "    program   : " + crash_text_or_unknown(r.program) + ", version " +
            crash_text_or_unknown(r.program_version) + "\n";
    if (!r.program_path.empty()) text += "    path      : " + report_value_text(r.program_path) + "\n";
    text += "    module    : " + crash_text_or_unknown(r.fault_module) + ", version " +
            crash_text_or_unknown(r.fault_module_version) + ", offset " +
            (r.exception_offset ? crash_offset_text(*r.exception_offset) : std::string("unknown")) + "\n";
    text += "    exception : " + crash_exception_text(r) + "\n";
    if (!r.report_id.empty()) text += "    report id : " + report_value_text(r.report_id) + "\n";
    text += "    folder    : " + report_value_text(r.folder) + "\n";
    // Only loaded_modules and program_folder set fault_file, so this line and the "neither" line
    // never both appear.
    if (entry.fault_file) text += file_line_text(*entry.fault_file);
    if (entry.source == FaultFileSource::neither)
        text += "    now       : neither the loaded modules nor the program's folder hold " +
                report_value_text(r.fault_module) + "\n";
    // The empty line closes the block.
    return text + "\n";
}

std::string crash_count_line(std::size_t count, const char* what) {
    return std::to_string(count) + " more " + what + ", older than those above\n\n";
}

}  // namespace

CrashInfoReport crash_info_of(CrashReportList list, std::vector<WideText> programs, const CrashFileLine& file_line,
                              const WideChar* upper_case) {
    CrashInfoReport report;
    report.programs = std::move(programs);
    // The cache lives only through this call and holds file_line by pointer.
    CrashFileCache cache{&file_line, upper_case, {}};
    // Reports are moved out of list, which is taken by value, so a caller's lvalue list is copied,
    // not emptied.
    for (CrashReport& crash : list.reports) {
        CrashEntry& entry = report.crashes.emplace_back();
        entry.report = std::move(crash);
        find_fault_file(&entry, &cache);
    }
    report.more_crashes = list.more_reports;
    report.damaged = std::move(list.damaged);
    report.more_damaged = list.more_damaged;
    report.stores = std::move(list.stores);
    return report;
}

std::string crash_offset_text(std::uint64_t offset) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(offset));
    return text;
}

std::string crash_code_text(std::uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}

const char* report_store_name(ReportStore store) {
    switch (store) {
    case ReportStore::machine_archive: return "machine_archive";
    case ReportStore::machine_queue: return "machine_queue";
    case ReportStore::user_archive: return "user_archive";
    case ReportStore::user_queue: return "user_queue";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* damage_name(ReportDamage damage) {
    switch (damage) {
    case ReportDamage::no_report_file: return "no_report_file";
    case ReportDamage::unreadable: return "unreadable";
    case ReportDamage::too_large: return "too_large";
    case ReportDamage::empty: return "empty";
    case ReportDamage::not_utf16: return "not_utf16";
    case ReportDamage::cut_short: return "cut_short";
    case ReportDamage::no_event_type: return "no_event_type";
    case ReportDamage::no_event_time: return "no_event_time";
    }
    return "";
}

const char* fault_file_source_name(FaultFileSource source) {
    switch (source) {
    // Null lets the JSON write null for a report with no faulting module.
    case FaultFileSource::none: return nullptr;
    case FaultFileSource::loaded_modules: return "loaded_modules";
    case FaultFileSource::program_folder: return "program_folder";
    case FaultFileSource::neither: return "neither";
    }
    return nullptr;
}

std::string crash_info_text(const CrashInfoReport& report) {
    std::string text = "Crash info\n\n";
    // Only when neither crashes nor damaged reports exist; the wording tells whether a program
    // filter applied.
    if (report.crashes.empty() && report.damaged.empty()) {
        text += report.programs.empty() ? "No crash reports\n\n" : "No crash reports of the programs listed\n\n";
        return text;
    }
    for (const CrashEntry& entry : report.crashes) text += crash_block_text(entry);
    // The count line follows the blocks, e.g. "3 more crash reports, older than those above".
    if (report.more_crashes > 0) text += crash_count_line(report.more_crashes, "crash reports");
    for (const DamagedReport& damaged : report.damaged)
        text += "Damaged report " + report_value_text(damaged.folder) + "\n    reason    : " +
                damage_text(damaged.damage) + "\n\n";
    if (report.more_damaged > 0) text += crash_count_line(report.more_damaged, "damaged reports");
    return text;
}
