#pragma once

#include "../../privacy/redactor.h"
#include "problem_devices.h"

// redact=1 for every device in trouble and its details.
void redact_problem_devices(Redactor& redactor, ProblemDeviceReport* report);
