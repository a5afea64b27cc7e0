#pragma once

#include <cstdint>
#include <string>

// The "Windows info" section as the comparer reads it back, as printed.
struct SystemRecord {
    std::string os_name;  // "Windows NT" or "Windows"
    std::uint32_t major = 0, minor = 0, build = 0;
    std::int32_t service_pack = 0;  // 0: none shown
    std::uint32_t processor_count = 0;
    std::string architecture;  // "x86", "x64", "unknown"
    std::uint32_t processor_level = 0;
    std::uint32_t revision_high = 0, revision_low = 0;
    std::int32_t clock_mhz = 0;
    std::uint32_t memory_mb = 0;
};
