#pragma once

#include "../../devices/device_port.h"
#include "../../driver/report_run.h"

// "Problem device info" (problemdevices=1): every present device in trouble,
// in the text and as the JSON's "problem_devices" member.
void report_problem_devices(ReportRun& run, const DevicePort& port);
