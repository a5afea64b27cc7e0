#pragma once

#include "../../compare/report_section.h"

// "Device info" as the comparer reads it: each [devices] match with its
// details, parents and neighbourhoods.
const ReportSection& device_info_section();
