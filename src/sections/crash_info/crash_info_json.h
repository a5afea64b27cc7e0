#pragma once

#include "../../json/json_value.h"
#include "crash_info.h"

// crashes=1: the "crashes" member of wzresult.json.
Json crash_info_json(const CrashInfoReport& report);
