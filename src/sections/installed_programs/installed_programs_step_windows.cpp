/*
 * Builds the "Installed programs" section when installed=1. It gathers the uninstall entries,
 * masks them when redaction is on, and sorts them with the system's upper-case table. It then
 * writes that one sorted list as text and as the JSON member "programs".
 */
#include "installed_programs_step_windows.h"

#include "../../driver/report_run.h"
#include "../../json/json_stream.h"
#include "../windows_info/system_summary.h"

#include "../../report/report_output.h"
#include "../../text/upper_case.h"
#include "installed_programs_json.h"
#include "installed_programs_redact.h"
#include "installed_programs_windows.h"

void report_installed_programs(ReportRun& run) {
    if (!run.config->installed) return;
    // A 64-bit view is read when the program runs under WOW64 or is built as X64_PROGRAM.
    std::vector<InstalledProgram> programs = gather_installed_programs(run.wow64 || X64_PROGRAM);
    // Masked first, so that the order is the one the report shows.
    if (run.redactor) redact_installed_programs(*run.redactor, &programs);
    sort_installed_programs(&programs, system_upper_case().data());
    report_print("%s", installed_programs_text(programs).c_str());
    to_json_report(run, [&](JsonStream* stream) { json_stream_member(stream, "programs", installed_programs_json(programs)); });
}
