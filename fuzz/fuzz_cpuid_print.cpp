// The CPUID dump printer on arbitrary record arrays and byte counts: the
// first four bytes are the byte count, the rest the records.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "report/report_output.h"
#include "sections/cpuid_info/cpuid_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::int32_t claimed;
    std::memcpy(&claimed, data, 4);
    std::vector<CpuidRecord> records((size - 4) / sizeof(CpuidRecord) + 1);
    std::memcpy(records.data(), data + 4, size - 4 - (size - 4) % sizeof(CpuidRecord));
    // The printer trusts the count it is given, as its callers do: keep the
    // count within the array, but let it be odd, zero or negative.
    auto room = static_cast<std::int32_t>(records.size() * sizeof(CpuidRecord));
    if (claimed > room) claimed = room;
    static std::FILE* sink = std::fopen("/dev/null", "w");
    std::FILE* streams[2] = {sink, sink};
    report_sinks.streams = streams;
    report_sinks.count = 2;
    print_cpuid(records.data(), claimed);
    report_sinks.count = 0;
    return 0;
}
