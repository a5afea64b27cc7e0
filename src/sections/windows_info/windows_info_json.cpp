/*
 * Builds the JSON form of the summary. The raw architecture and revision numbers are kept beside
 * the name, and the reader splits the revision as the text does.
 */
#include "windows_info_json.h"

// The service pack is written as 0 outside NT, matching the text, which prints it only there.
Json system_json(const SystemSummary& s, bool x64_program) {
    return {
        {"platform", s.platform},
        {"platform_name", s.platform == 3 ? "Windows NT" : "Windows"},
        {"major", s.major},
        {"minor", s.minor},
        {"build", s.build},
        {"service_pack", s.platform == 3 ? s.service_pack : 0},
        {"processor",
         {
             {"count", s.processor_count},
             {"architecture", s.processor_architecture},
             {"architecture_name", architecture_name(s.processor_architecture, x64_program)},
             {"level", s.processor_level},
             {"revision", s.processor_revision},
             {"clock_mhz", s.clock_mhz},
         }},
        {"memory_mb", s.memory_mb},
    };
}
