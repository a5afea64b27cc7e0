#pragma once

#include "../../devices/device_port.h"
#include "../../driver/report_run.h"

// The platform's device port with a driver file's line gathered as the
// run's file lines are (its hash and signature as the run asks).
DevicePort device_port_of_run(const ReportRun& run);
