// The Report.wer reader on arbitrary bytes: it reads inside the file only,
// and gives either a report with its event type and time, or a damage with
// no facts at all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "crash_reports/report_wer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CrashReport report;
    std::optional<ReportDamage> damage = parse_report_wer(bytes, &report);
    if (damage && (!report.event_type.empty() || !report.loaded_modules.empty())) __builtin_trap();
    if (!damage && report.event_type.empty()) __builtin_trap();
    return 0;
}
