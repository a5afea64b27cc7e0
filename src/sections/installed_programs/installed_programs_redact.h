#pragma once

#include <vector>

#include "../../privacy/redactor.h"
#include "installed_programs.h"

// redact=1: the install folder (a per-user installation lives in the
// profile), and the name and publisher, which may carry a user's or the
// machine's name; versions and dates name no one.
void redact_installed_programs(Redactor& redactor, std::vector<InstalledProgram>* programs);
