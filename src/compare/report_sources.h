#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report_record.h"

// The reports that wzcompare --table and --baseline are given. Each name on
// the command line is a report file, a folder (every file in it is a
// report, taken in the order of their names), or @LIST: a text file that
// names one report or folder a line (blank lines skipped; a relative name
// is relative to the current folder, as on the command line). So 10,000
// reports need no command line of that length, and only the names of one
// folder are held at a time, never the reports.
//
// Each report found goes to on_report, each thing that is none (a missing
// file, a list that cannot be read, a folder inside a folder of reports)
// to on_trouble with its reason.
void for_each_report_name(const std::vector<std::string>& names,
                          const std::function<void(const std::string& name)>& on_report,
                          const std::function<void(const std::string& name, const std::string& reason)>& on_trouble);

// Reads one report of many: false, with the reason in *error, for a named
// pipe, a device or a socket (never opened: reading one may wait for
// ever), a file that cannot be read, an empty one, one that is no report,
// a JSON report of another schema and a text report cut short (its last
// line without a line end, its last part without its closing empty line,
// a heading without its lines, or no creation time). A text report cut
// right after a part's closing empty line cannot be told from a whole one
// of a run that asked for less.
bool load_whole_report(const std::string& name, ReportRecord* report, std::string* error);
