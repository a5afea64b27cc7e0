#pragma once

#include "../../json/json_value.h"
#include "system_details.h"

// The "System details" section (systemdetails=1) as numbers and names.
Json system_details_json(const SystemDetails& details);
