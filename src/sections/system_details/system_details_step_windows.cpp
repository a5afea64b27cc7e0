/*
 * Runs the section only when systemdetails is set: it gathers the facts, redacts them when a
 * redactor exists, prints them, and returns the record for the JSON member.
 */
#include "system_details_step.h"

#include "system_details_json.h"
#include "system_details_redact.h"

std::optional<SystemDetails> report_system_details(ReportRun& run) {
    std::optional<SystemDetails> details;
    if (!run.config->systemdetails) return details;
    details.emplace();
    gather_system_details(&*details);
    if (run.redactor) redact_system_details(*run.redactor, &*details);
    print_system_details(*details);
    return details;
}

void system_details_json_member(JsonStream* json, const std::optional<SystemDetails>& details) {
    if (details) json_stream_member(json, "system_details", system_details_json(*details));
}
