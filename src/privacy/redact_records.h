#pragma once

#include <string>
#include <vector>

#include "../devices/device_report.h"
#include "../devices/problem_devices.h"
#include "redactor.h"

// redact=1 applied to the gathered records, before the text and the JSON
// printers read them: every text that may hold a name goes through the
// redactor. Versions, hashes, thumbprints, verdicts and device IDs stay
// exact: they name no one, and a support engineer compares them.

void redact_device_entry(Redactor& redactor, DeviceEntryReport* report);
void redact_problem_devices(Redactor& redactor, ProblemDeviceReport* report);
