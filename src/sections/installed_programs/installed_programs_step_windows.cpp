#include "installed_programs_step_windows.h"

#include "../../report/report_output.h"
#include "../../text/upper_case.h"
#include "installed_programs_json.h"
#include "installed_programs_redact.h"
#include "installed_programs_windows.h"

void report_installed_programs(bool installed, bool system_is_64_bit, Redactor* redactor, const JsonWriting& json) {
    if (!installed) return;
    std::vector<InstalledProgram> programs = gather_installed_programs(system_is_64_bit);
    // Masked first, so that the order is the one the report shows.
    if (redactor) redact_installed_programs(*redactor, &programs);
    sort_installed_programs(&programs, system_upper_case().data());
    report_print("%s", installed_programs_text(programs).c_str());
    json([&](JsonStream* stream) { json_stream_member(stream, "programs", installed_programs_json(programs)); });
}
