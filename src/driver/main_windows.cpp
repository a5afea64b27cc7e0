// The run of both programs, from the hand-off to the pause.
#include <io.h>
#include <share.h>

#include <cstdio>
#include <ctime>

#include "../config/run_config.h"
#include "../sysinfo/cpuid_dump.h"
#include "../sysinfo/processor_windows.h"
#include "../sysinfo/system_summary.h"
#include "../devices/device_port_windows.h"
#include "../devices/device_report.h"
#include "../files/file_info.h"
#include "file_collection.h"
#include "report_output.h"
#include "run_steps.h"
#include "wow64_windows.h"

namespace {

// The 64-bit program lets others read the configuration meanwhile but not
// change it, and keeps the report to itself until it is closed; the 32-bit
// program shares both files fully.
#ifdef _WIN64
constexpr int config_sharing = _SH_DENYWR;
constexpr int result_sharing = _SH_DENYRW;
#else
constexpr int config_sharing = _SH_DENYNO;
constexpr int result_sharing = _SH_DENYNO;
#endif

void load_config(RunConfig* config) {
    std::FILE* stream = _fsopen(CONFIG_FILE_NAME, "rt", config_sharing);
    if (!stream) return;
    read_config(config, stream);
    std::fclose(stream);
}

}  // namespace

int main() {
    bool wow64 = false;
    if (running_under_wow64()) {
        if (hand_off_to_x64_program()) return 0;
        wow64 = true;
    }

    RunConfig config;
    load_config(&config);

    std::FILE* result = _fsopen(RESULT_FILE_NAME, "wt", result_sharing);
    if (!result) {
        free_config(&config);
        return 0;
    }
    // Standard output without a buffer of its own is written a character at
    // a time by the C runtime. With a buffer, a console still shows every
    // piece at once (report_print flushes it), and a pipe or file gets
    // whole blocks.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    report_console_flush = _isatty(_fileno(stdout)) != 0;
    std::FILE* sinks[2] = {result, stdout};
    report_sinks.streams = sinks;
    report_sinks.count = 2;

    char time_text[100];
    format_creation_time(std::time(nullptr), time_text);
    print_header(wow64, time_text);

    // Gathered in every run: the device section needs the major version.
    SystemSummary summary;
    get_system_summary(&summary);
    if (config.testprocessor) {
        print_windows_info(summary);
        report_cpuid_section(real_processor_port());
    }

    print_file_heading(config);
    append_folder_marker(&config);
    bool invalid_path = collect_folder_hits(&config);
    if (invalid_path)
        report_invalid_path();
    else
        report_entries(config.files, report_file_entry);

    if (summary.major > 4 && !invalid_path && config.device_ids.count > 0) {
        report_print("Device info\n\n");
        for (int i = 0; i < config.device_ids.count; ++i)
            report_device(real_device_port(), text_of(config.device_ids.items[i]),
                          text_of(string_list_at(&config.device_options, i)));
    }

    std::fclose(result);
    report_sinks.count = 0;  // nothing may reach the closed file
    wait_for_key();
    free_config(&config);
    return 0;
}
