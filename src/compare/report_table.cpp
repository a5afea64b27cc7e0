#include "report_table.h"

#include "section_list.h"

std::string report_label(const ReportRecord& report, const std::string& file_name) {
    // A redacted report (redact=1) names its machine by the identifier alone.
    if (report.machine) return *report.machine;
    if (report.machine_id) return *report.machine_id;
    return file_name;
}

std::vector<TableRow> table_rows(const ReportRecord& report, const std::string& machine) {
    std::vector<TableRow> rows;
    for (const ReportSection* section : report_sections())
        if (section->add_table_rows) section->add_table_rows(report, machine, &rows);
    return rows;
}
