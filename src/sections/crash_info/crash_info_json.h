#pragma once

#include "../../json/json_value.h"
#include "crash_info.h"

// crashes=1: the "crashes" member of wzresult.json. Each report's loaded
// modules move into it (the record's list is left empty), so that a
// thousand paths of each of 50 reports are not held twice.
Json crash_info_json(CrashInfoReport* report);
