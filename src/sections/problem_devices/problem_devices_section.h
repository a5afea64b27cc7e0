#pragma once

#include "../../compare/report_section.h"

// "Problem device info" (problemdevices=1) as the comparer reads it.
const ReportSection& problem_devices_section();
