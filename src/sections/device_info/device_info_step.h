#pragma once

#include "../../devices/device_port.h"
#include "../../driver/report_run.h"

// "Device info": each [devices] entry's matches when shown (a system past
// Windows NT 4 and a run not refused); the JSON's "devices" list in every
// run, empty when not shown.
void report_device_info(ReportRun& run, const DevicePort& port, bool shown);
