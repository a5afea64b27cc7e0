#pragma once

#include <cstddef>
#include <vector>

#include "crash_report.h"
#include "crash_report_port.h"

// What to gather: the newest `limit` reports, and only those of the named
// programs (image names, "app.exe", letter case aside) when the list is not
// empty.
struct CrashReportQuery {
    std::size_t limit = 50;
    std::vector<WideText> programs;
};

// One store as it was found.
struct StoreListing {
    ReportStore store = ReportStore::machine_archive;
    WideText folder;      // "" when the platform names none
    bool listed = false;  // false when the folder is missing or cannot be listed
};

// The newest crash reports of all four stores, newest first, and the
// damaged report folders, newest folder first, each list at most the query's
// limit long; more_reports and more_damaged count what the limit left out.
// A damaged folder belongs to a program filter's result when its name holds
// one of the names (the service names its folders AppCrash_app.exe_...).
struct CrashReportList {
    std::vector<CrashReport> reports;
    std::size_t more_reports = 0;
    std::vector<DamagedReport> damaged;
    std::size_t more_damaged = 0;
    std::vector<StoreListing> stores;
};

// Reads every report folder of the four stores, one Report.wer at a time,
// keeping only the newest ones: however many reports there are, it holds at
// most `limit` records of each kind and one file.
CrashReportList gather_crash_reports(const CrashReportPort& port, const CrashReportQuery& query);

// Whether the report is of one of the programs (all when the list is empty):
// its program name, or the file name of its program path.
bool report_of_programs(const CrashReport& report, const std::vector<WideText>& programs);
