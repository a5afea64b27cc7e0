#include "crash_info_step_windows.h"

#include "../../config/text_string.h"
#include "../../crash_reports/crash_report_port.h"
#include "../../driver/report_run.h"
#include "../../files/wow64_paths_windows.h"
#include "../../json/json_stream.h"
#include "../../report/report_output.h"
#include "../../text/upper_case.h"
#include "../file_line/native_file_line_windows.h"
#include "crash_info.h"
#include "crash_info_json.h"
#include "crash_info_redact.h"

namespace {

// A report names its modules as the crashed process's system saw them, so
// the 32-bit program alone reads them as the 64-bit system does: a 64-bit
// program's System32 is the real one, not SysWOW64.
FileLine crash_file_line(const WideText& path, const FileTrustChecks* checks) {
    if (running_under_wow64()) return native_system_file_line(path, checks);
    ScopedString<WideChar> name;
    wide_string_assign(name.get(), path.c_str());
    return gather_file_line(name.get(), checks);
}

}  // namespace

void report_crash_info(ReportRun& run) {
    if (!run.config->crashes) return;
    CrashReportQuery query;
    query.programs = run.config->crash_programs;
    CrashReportList list = gather_crash_reports(real_crash_report_port(), query);
    const FileTrustChecks* checks = run.file_trust_checks;
    CrashInfoReport report = crash_info_of(
        std::move(list), query.programs, [checks](const WideText& path) { return crash_file_line(path, checks); },
        system_upper_case().data());
    if (run.redactor) redact_crash_info(*run.redactor, &report);
    report_print("%s", crash_info_text(report).c_str());
    to_json_report(run, [&](JsonStream* stream) { json_stream_member(stream, "crashes", crash_info_json(&report)); });
}
