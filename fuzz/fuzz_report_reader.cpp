// The readers of both report kinds on arbitrary bytes, and the comparison
// on whatever they make of them: a report read is equal to itself, and its
// changes against an empty report can always be shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compare/change_print.h"
#include "compare/report_load.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ReportRecord report;
    std::string error;
    if (!load_report(bytes, &report, &error)) return 0;
    if (!compare_reports(report, report).empty()) std::abort();
    std::vector<ReportChange> changes = compare_reports(ReportRecord{}, report);
    changes_text(changes);
    changes_json(changes);
    return 0;
}
