/*
 * Collects the running system's version, processor, clock and memory facts into a PlatformFacts
 * and hands them to derive_system_summary, so all the mapping stays in the layer that tests can
 * reach.
 */
#include <windows.h>

#include "../../sysinfo/processor_windows.h"
#include "system_summary.h"

void get_system_summary(SystemSummary* summary) {
    *summary = SystemSummary{};
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    // A failed call leaves every field 0: an unknown platform.
    GetVersionExA(&version);

    PlatformFacts facts;
    facts.platform_id = version.dwPlatformId;
    facts.major = version.dwMajorVersion;
    facts.minor = version.dwMinorVersion;
    facts.build_number = version.dwBuildNumber;
    // The pointer borrows the buffer inside version, so derive_system_summary must run while
    // version is still in scope.
    facts.csd_version = version.szCSDVersion;

    std::int32_t clock_mhz = 0;
    if (summary_reads_processor(version.dwPlatformId)) {
        SYSTEM_INFO system{};
        GetSystemInfo(&system);
        facts.processor_architecture = system.wProcessorArchitecture;
        facts.processor_count = system.dwNumberOfProcessors;
        facts.processor_type = system.dwProcessorType;
        facts.processor_level = system.wProcessorLevel;
        facts.processor_revision = system.wProcessorRevision;

        const ProcessorPort& cpu = real_processor_port();
        // Without a time-stamp counter the clock stays 0 and prints as ~0 MHz.
        if (has_time_stamp_counter(cpu)) clock_mhz = estimate_clock_mhz(cpu);

        // GlobalMemoryStatus caps the figure at 2 GB in a 32-bit process.
        MEMORYSTATUSEX memory{};
        memory.dwLength = sizeof memory;
        // A failed call leaves the total at 0, which shows as 0 MB.
        if (GlobalMemoryStatusEx(&memory)) facts.total_physical_bytes = memory.ullTotalPhys;
    }
    *summary = derive_system_summary(facts, clock_mhz, X64_PROGRAM);
}
