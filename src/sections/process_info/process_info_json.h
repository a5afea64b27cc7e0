#pragma once

#include "../../json/json_value.h"
#include "process_info.h"

// The "processes" member: {"reads_32_bit_only", "error", "processes": [...],
// "unmatched": [patterns]}; each process with its modules' file lines.
Json process_info_json(const ProcessInfoReport& report);
