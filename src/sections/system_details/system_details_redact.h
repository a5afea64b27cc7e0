#pragma once

#include "../../privacy/redactor.h"
#include "system_details.h"

// redact=1: every text of the section that may hold a name, the Wine
// host's too; numbers and code pages stay exact.
void redact_system_details(Redactor& redactor, SystemDetails* details);
