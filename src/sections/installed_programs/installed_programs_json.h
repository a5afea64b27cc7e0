#pragma once

#include <vector>

#include "../../json/json_value.h"
#include "installed_programs.h"

// The "programs" member: one object per listed program, in the text's
// order; a missing value is null.
Json installed_programs_json(const std::vector<InstalledProgram>& programs);
