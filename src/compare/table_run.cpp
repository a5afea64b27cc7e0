#include <cstdio>

#include "many_report_runs.h"
#include "report_sources.h"
#include "report_table.h"
#include "standard_output.h"
#include "table_print.h"

int run_table(const std::vector<std::string>& names, bool json, CsvCells cells) {
    set_stdout_binary();
    bool trouble = false, written = json || write_stdout(table_csv_header());
    auto tell = [&](const std::string& name, const std::string& reason) {
        std::fprintf(stderr, "wzcompare: %s: %s\n", name.c_str(), reason.c_str());
        trouble = true;
    };
    for_each_report_name(names, [&](const std::string& name) {
        ReportRecord report;
        std::string error;
        if (!load_whole_report(name, &report, &error)) return tell(name, error);
        std::string rows;
        for (const TableRow& row : table_rows(report, report_label(report, name)))
            rows += json ? table_json_line(row) : table_csv_row(row, cells);
        written = written && write_stdout(rows);
    }, tell);
    if (!written || std::fflush(stdout) != 0) {
        std::fputs("wzcompare: the table could not be written whole\n", stderr);
        return EXIT_TROUBLE;
    }
    return trouble ? EXIT_TROUBLE : EXIT_EQUAL;
}
