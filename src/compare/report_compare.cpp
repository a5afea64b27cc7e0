#include "report_compare.h"

#include "change_list.h"
#include "report_code_page.h"
#include "section_list.h"

std::vector<ReportChange> compare_reports(const ReportRecord& a, const ReportRecord& b) {
    if (a.code_page.has_value() != b.code_page.has_value()) {
        // A text report against a JSON one: the JSON one's names as the
        // text's code page shows them, in a copy (match_code_pages spares
        // it where the caller's records may change).
        ReportRecord limited = a.code_page ? b : a;
        limit_report_to_code_page(&limited, a.code_page ? *a.code_page : *b.code_page);
        return a.code_page ? compare_reports(a, limited) : compare_reports(limited, b);
    }
    std::vector<ReportChange> changes;
    ChangeList out(&changes);
    for (const ReportSection* section : report_sections())
        if (section->compare) section->compare(a, b, out);
    return changes;
}
