#include "section_list.h"

#include "../sections/cpuid_info/cpuid_info_section.h"
#include "../sections/crash_info/crash_info_section.h"
#include "../sections/dependency_info/dependency_info_section.h"
#include "../sections/device_info/device_info_section.h"
#include "../sections/file_info/file_info_section.h"
#include "../sections/installed_programs/installed_programs_section.h"
#include "../sections/problem_devices/problem_devices_section.h"
#include "../sections/process_info/process_info_section.h"
#include "../sections/report_header/report_header_section.h"
#include "../sections/system_details/system_details_section.h"
#include "../sections/windows_info/windows_info_section.h"

const std::vector<const ReportSection*>& report_sections() {
    static const std::vector<const ReportSection*> sections = {
        &report_header_section(),  &windows_info_section(), &system_details_section(), &cpuid_info_section(),
        &file_info_section(),      &device_info_section(),  &problem_devices_section(),
        &dependency_info_section(), &process_info_section(), &installed_programs_section(),
        &crash_info_section(),
    };
    return sections;
}
