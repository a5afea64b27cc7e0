#pragma once

#include <cstdint>

// Facts about the operating system, processor and memory; all zero before
// filling, so a fact that cannot be had reads 0.
struct SystemSummary {
    std::int32_t platform = 0;  // dwPlatformId + 1; 0 for an unknown platform
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::int32_t service_pack = 0;
    std::uint32_t processor_architecture = 0;
    std::uint32_t processor_count = 0;
    std::uint32_t processor_level = 0;
    std::uint32_t processor_revision = 0;
    std::int32_t clock_mhz = 0;
    std::uint32_t memory_mb = 0;
};

// What the platform reports, as plain values (OSVERSIONINFOA, SYSTEM_INFO,
// GlobalMemoryStatus), so the derivation can be tested without Windows.
struct PlatformFacts {
    std::uint32_t platform_id = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build_number = 0;
    const char* csd_version = "";
    std::uint16_t processor_architecture = 0;
    std::uint32_t processor_count = 0;
    std::uint32_t processor_type = 0;
    std::uint16_t processor_level = 0;
    std::uint16_t processor_revision = 0;
    std::uint64_t total_physical_bytes = 0;
};

// Which program the text is for: the 64-bit one knows the x64 architecture.
#ifdef _WIN64
inline constexpr bool X64_PROGRAM = true;
#else
inline constexpr bool X64_PROGRAM = false;
#endif

// Derives the summary from the platform's facts. clock_mhz is measured
// separately and only used past the platform checks (never for Win32s).
SystemSummary derive_system_summary(const PlatformFacts& facts, std::int32_t clock_mhz, bool x64_program);

// Whether the platform is worth asking about processor, clock and memory:
// every platform but Win32s (identifier 0).
bool summary_reads_processor(std::uint32_t platform_id);

// The processor line's name of an architecture: "x86", "x64" (known only to
// the 64-bit program) or "unknown".
const char* architecture_name(std::uint32_t architecture, bool x64_program);

// The "Windows info" section.
void print_windows_info(const SystemSummary& summary, bool x64_program = X64_PROGRAM);

// Fills the summary from the running system (Windows layer).
void get_system_summary(SystemSummary* summary);
