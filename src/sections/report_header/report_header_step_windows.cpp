/*
 * Writes the report's head to the text output and its first members to the JSON: the creation
 * time, WoW64, the redacted mark and, with identity=1, the machine. The time and the identity are
 * each read once, so both outputs name the same moment and machine.
 */
#include "report_header_step.h"

#include <optional>

#include "../../driver/run_messages.h"
#include "../../report/report_output.h"
#include "../windows_info/system_summary.h"
#include "creation_time_windows.h"
#include "machine_identity.h"
#include "report_header_json.h"
#include "report_header_text.h"

void report_header(ReportRun& run) {
    std::optional<CreationTime> now = read_creation_time();
    // Without a readable time, the text gets an empty time and the JSON an empty "created".
    print_header(run.wow64, now ? format_creation_time(*now).c_str() : "");
    if (run.redactor) report_print("%s\n\n", REDACTED_LINE);
    std::optional<MachineIdentity> identity;
    if (run.config->identity) {
        // The identifier names no person: only the name is withheld.
        identity.emplace().name_shown = !run.redactor;
        gather_machine_identity(&*identity);
        report_print("%s", machine_identity_text(*identity).c_str());
    }
    to_json_report(run, [&](JsonStream* json) {
        Json header = json_header(TOOL_VERSION, X64_PROGRAM, now ? iso_creation_time(*now) : "", run.wow64);
        if (run.redactor) header["redacted"] = true;
        if (identity) header["machine"] = machine_json(*identity);
        json_stream_members(json, header);
    });
}
