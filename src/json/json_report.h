#pragma once

// The JSON of every part of the report now lives with its section; this
// name stays for the comparer's sources until they include it from there.
#include "../sections/cpuid_info/cpuid_info_json.h"
#include "../sections/device_details/device_details_json.h"
#include "../sections/device_info/device_info_json.h"
#include "../sections/file_info/file_info_json.h"
#include "../sections/file_line/file_line_json.h"
#include "../sections/problem_devices/problem_devices_json.h"
#include "../sections/report_header/report_header_json.h"
#include "../sections/system_details/system_details_json.h"
#include "../sections/windows_info/windows_info_json.h"
