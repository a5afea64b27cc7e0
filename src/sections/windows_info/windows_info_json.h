#pragma once

#include "../../json/json_value.h"
#include "system_summary.h"

// The "Windows info" section as numbers and names.
Json system_json(const SystemSummary& summary, bool x64_program = X64_PROGRAM);
