/*
 * Turns the platform's version, processor and memory facts into a SystemSummary and prints it as
 * the three-line "Windows info" section. derive_system_summary maps the platform identifier to a
 * number, stops early for Win32s, copies processor details only for architectures this program can
 * name, and converts bytes to megabytes. The printer and the JSON writer both name architectures
 * through architecture_name.
 */
#include "system_summary.h"

#include <cctype>
#include <cstdlib>

#include "../../report/report_output.h"

namespace {

constexpr std::uint32_t ARCHITECTURE_INTEL = 0;
constexpr std::uint32_t ARCHITECTURE_AMD64 = 9;

// Reads the first run of digits anywhere in the text, so "Service Pack 3" gives 3. Null, empty or
// digit-free text reaches atoi as an empty string and gives 0, which the printer omits.
std::int32_t service_pack_of(const char* csd_version) {
    const char* p = csd_version ? csd_version : "";
    while (*p != '\0' && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
    return std::atoi(p);
}

bool knows_processor_details(std::uint32_t architecture, bool x64_program) {
    return architecture == ARCHITECTURE_INTEL || (x64_program && architecture == ARCHITECTURE_AMD64);
}

}  // namespace

const char* architecture_name(std::uint32_t architecture, bool x64_program) {
    if (architecture == ARCHITECTURE_INTEL) return "x86";
    if (x64_program && architecture == ARCHITECTURE_AMD64) return "x64";
    return "unknown";
}

bool summary_reads_processor(std::uint32_t platform_id) { return platform_id != 0; }

SystemSummary derive_system_summary(const PlatformFacts& facts, std::int32_t clock_mhz, bool x64_program) {
    SystemSummary s;
    // Identifiers 0, 1 and 2 become 1, 2 and 3. A larger one leaves platform 0, which still takes
    // the processor and memory facts below.
    if (facts.platform_id <= 2) s.platform = static_cast<std::int32_t>(facts.platform_id) + 1;
    s.major = facts.major;
    s.minor = facts.minor;
    s.build = facts.build_number;
    if (s.platform == 1) return s;  // Win32s: nothing more to ask
    // Only the low 16 bits are kept: 0x040A08AE becomes 0x08AE, which is 2222.
    if (s.platform == 2) s.build &= 0xFFFF;
    if (s.platform == 3) s.service_pack = service_pack_of(facts.csd_version);

    s.processor_architecture = facts.processor_architecture;
    s.processor_count = facts.processor_count;
    if (knows_processor_details(s.processor_architecture, x64_program)) {
        if (s.platform == 3) {
            s.processor_level = facts.processor_level;
            s.processor_revision = facts.processor_revision;
        } else {
            // Outside NT the level is the processor type in hundreds, so 586 gives 5, and the
            // revision stays 0.
            s.processor_level = facts.processor_type / 100;
        }
    }
    s.clock_mhz = clock_mhz;
    // Whole kilobytes plus 640 KB, cut to whole megabytes.
    std::uint64_t kilobytes = facts.total_physical_bytes >> 10;
    // Adding 640 KB rounds up from 384 KB past a whole megabyte. For example, 255 MB 640 KB is
    // 261760 KB; adding 640 gives 262400, which shifts to 256 MB.
    s.memory_mb = static_cast<std::uint32_t>((kilobytes + 640) >> 10);
    return s;
}

void print_windows_info(const SystemSummary& s, bool x64_program) {
    report_print("Windows info\n\n");
    report_print("OS       : %s %i.%i.%i", s.platform == 3 ? "Windows NT" : "Windows", s.major, s.minor, s.build);
    if (s.platform == 3 && s.service_pack != 0) report_print(" Service Pack %i", s.service_pack);
    report_print("\nProcessor: (%i) %s %i.%i.%i ~%i MHz\n", s.processor_count,
                 architecture_name(s.processor_architecture, x64_program), s.processor_level,
                 s.processor_revision >> 8, s.processor_revision & 0xFF, s.clock_mhz);
    report_print("Memory   : %i MB\n\n", s.memory_mb);
}
