#pragma once

#include "../../privacy/redactor.h"
#include "device_report.h"

// redact=1 for one [devices] entry's record: every listed device and the
// details of each match.
void redact_device_entry(Redactor& redactor, DeviceEntryReport* report);
