#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../report/civil_time.h"
#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// The four places the error-reporting service keeps its reports: the
// machine's (under the program data folder) and the user's (under the local
// application data folder), each with an archive of reports already handled
// and a queue of reports waiting to be sent.
enum class ReportStore { machine_archive, machine_queue, user_archive, user_queue };
inline constexpr ReportStore REPORT_STORES[] = {ReportStore::machine_archive, ReportStore::machine_queue,
                                                ReportStore::user_archive, ReportStore::user_queue};

bool is_user_store(ReportStore store);
// The store's folder under its data folder (the program data folder for the
// machine's, the local application data folder for the user's):
// data\Microsoft\Windows\WER\ReportArchive or ...\ReportQueue.
WideText store_folder_path(const WideText& data_folder, ReportStore store);

// One crash as its Report.wer tells it. Texts are kept as the file holds
// them (paths too: masking profile paths is the privacy pass's work); a
// fact the file does not give is empty or absent.
struct CrashReport {
    std::uint64_t event_ticks = 0;  // EventTime: 100 ns units since 1601-01-01 UTC
    CivilTime time_utc;             // the same, to the second
    WideText event_type;            // APPCRASH, BEX64, CLR20r3, MoAppCrash, ...
    WideText friendly_event_name;   // "Stopped working", in the system's language
    WideText program;               // the program's image name, "app.exe"
    WideText program_version;
    WideText program_path;          // AppPath
    WideText program_title;         // AppName: the name the program's version block gives
    WideText fault_module;          // for .NET reports the faulting assembly
    WideText fault_module_version;
    std::optional<std::uint64_t> exception_offset;  // in the module; for .NET the IL offset
    std::optional<std::uint32_t> exception_code;
    WideText exception_type;        // .NET reports name the exception's type instead of a code
    WideText report_id;             // ReportIdentifier
    ReportStore store = ReportStore::machine_archive;
    WideText folder;                // the report's own folder, full path
    // Full paths in the file's order, the first LOADED_MODULES_KEPT of them
    // at most and LOADED_MODULES_TEXT_KEPT characters in all, so that a kept
    // report stays small; loaded_modules_left_out counts the rest.
    std::vector<WideText> loaded_modules;
    std::size_t loaded_modules_left_out = 0;
    // The loaded module whose file name is the faulting module's (letter
    // case aside), looked for among all of them, so that the file can be
    // looked at as it is now; the first when several match.
    std::optional<WideText> fault_module_path;
};

// A process of a large program loads a few hundred modules, their paths
// some 20,000 characters together.
inline constexpr std::size_t LOADED_MODULES_KEPT = 1024;
inline constexpr std::size_t LOADED_MODULES_TEXT_KEPT = 64 * 1024;

// Why a report folder gave no crash record.
enum class ReportDamage {
    no_report_file,  // the folder holds no Report.wer
    unreadable,      // the file could not be opened or read
    too_large,       // larger than the reader takes (CRASH_REPORT_SIZE_CAP)
    empty,
    not_utf16,       // no UTF-16 byte-order mark
    cut_short,       // half a character at the end, a zero-filled tail, or a key without its value
    no_event_type,
    no_event_time,   // EventTime missing or not a number
};
const char* damage_text(ReportDamage damage);

struct DamagedReport {
    ReportStore store = ReportStore::machine_archive;
    WideText folder;
    ReportDamage damage = ReportDamage::unreadable;
    std::uint64_t folder_ticks = 0;  // the folder's last write time, for the newest-first order
};

// A Report.wer is a few dozen KiB; anything larger is refused unread.
inline constexpr std::size_t CRASH_REPORT_SIZE_CAP = 1024 * 1024;
