#pragma once

#include "../../json/json_value.h"
#include "problem_devices.h"

// Every present device in trouble (problemdevices=1), each with its details.
Json problem_devices_json(const ProblemDeviceReport& report);
