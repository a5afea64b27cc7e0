#pragma once

#include <string>
#include <vector>

#include "table_print.h"

// wzcompare's exit codes, as diff's.
inline constexpr int EXIT_EQUAL = 0;
inline constexpr int EXIT_DIFFERENT = 1;
inline constexpr int EXIT_TROUBLE = 2;

// wzcompare --table [--json | --spreadsheet] REPORT...: the rows of every
// report (names as report_sources.h takes them) on standard output, a
// report at a time; CSV cells as `cells` says. EXIT_EQUAL when every report
// was read, else EXIT_TROUBLE, each report left out named with its reason
// on standard error.
int run_table(const std::vector<std::string>& names, bool json, CsvCells cells = CsvCells::exact);

// wzcompare --baseline GOOD [--json] REPORT...: each report against GOOD,
// only those that differ with their changes, then the count. EXIT_EQUAL
// when all equal GOOD, EXIT_DIFFERENT when any differs, EXIT_TROUBLE when
// GOOD or any report could not be read (the others are still compared).
// GOOD's own file among the reports is skipped and counted as such.
int run_baseline(const std::string& baseline, const std::vector<std::string>& names, bool json);
