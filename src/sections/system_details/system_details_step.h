#pragma once

#include <optional>

#include "../../driver/report_run.h"
#include "system_details.h"

// "System details" with systemdetails=1: gathered, masked with redact=1 and
// printed; nothing in other runs.
std::optional<SystemDetails> report_system_details(ReportRun& run);

// The "system_details" member, only when the section was gathered.
void system_details_json_member(JsonStream* json, const std::optional<SystemDetails>& details);
