// The run of both programs, from the hand-off to the pause.
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../config/config_encoding.h"
#include "../config/run_config.h"
#include "../files/file_trust_windows.h"
#include "../files/wow64_paths_windows.h"
#include "../json/json_stream.h"
#include "../privacy/private_names_windows.h"
#include "../privacy/redactor.h"
#include "../report/report_output.h"
#include "../sections/cpuid_info/cpuid_info_step.h"
#include "../sections/crash_info/crash_info_step_windows.h"
#include "../sections/dependency_info/dependency_info_step_windows.h"
#include "../sections/device_details/device_port_of_run.h"
#include "../sections/device_info/device_info_step.h"
#include "../sections/file_info/file_info_step.h"
#include "../sections/installed_programs/installed_programs_step_windows.h"
#include "../sections/problem_devices/problem_devices_step.h"
#include "../sections/process_info/process_info_step_windows.h"
#include "../sections/report_header/report_header_step.h"
#include "../sections/system_details/system_details_step.h"
#include "../sections/windows_info/windows_info_step.h"
#include "../text/upper_case.h"
#include "console_output.h"
#include "console_pause.h"
#include "report_run.h"
#include "result_file_windows.h"
#include "run_messages.h"
#include "wow64_windows.h"

namespace {

// The 64-bit program lets others read the configuration meanwhile but not
// change it, and keeps the report to itself until it is closed; the 32-bit
// program shares both files fully.
#ifdef _WIN64
constexpr int config_sharing = _SH_DENYWR;
constexpr unsigned long result_sharing = 0;
#else
constexpr int config_sharing = _SH_DENYNO;
constexpr unsigned long result_sharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
#endif

std::string read_all(std::FILE* stream) {
    std::string bytes;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) bytes.append(buffer, n);
    return bytes;
}

// A file without a byte-order mark is read as a text stream in the system's
// code page; one with a UTF-8 or UTF-16 mark is read whole and decoded, so
// that its paths keep every character.
void load_config(RunConfig* config) {
    std::FILE* stream = _fsopen(CONFIG_FILE_NAME, "rt", config_sharing);
    if (!stream) return;
    char head[3];
    std::size_t got = std::fread(head, 1, sizeof head, stream);
    std::size_t mark = 0;
    ConfigEncoding encoding = config_encoding_of(std::string_view(head, got), &mark);
    if (encoding == ConfigEncoding::system_code_page) {
        std::rewind(stream);
        read_config(config, stream);
        std::fclose(stream);
        return;
    }
    // Text mode would end UTF-16 text at its first 0x1A byte.
    std::fclose(stream);
    stream = _fsopen(CONFIG_FILE_NAME, "rb", config_sharing);
    if (!stream) return;
    std::string bytes = read_all(stream);
    std::fclose(stream);
    if (bytes.size() < mark) return;
    read_config_wide(config, config_text_wide(encoding, std::string_view(bytes).substr(mark)));
}

// Shown on the console only, never in the report.
void tell_console(const std::string& message) {
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
}

// Every section of the report, in order, through report_print, and with
// json=1 the same facts into the run's JSON stream.
void write_report(ReportRun& run) {
    // The hash provider and the catalog contexts serve every file line of
    // the run, the device details' driver lines too.
    std::optional<Sha256Hasher> hasher;
    std::optional<SignatureChecker> signatures;
    FileTrustChecks checks;
    if (run.config->hashes) checks.hasher = &hasher.emplace();
    if (run.config->signatures) checks.signatures = &signatures.emplace();
    run.file_trust_checks = run.config->hashes || run.config->signatures ? &checks : nullptr;

    report_header(run);
    SystemSummary summary = report_windows_info(run);
    std::optional<SystemDetails> details = report_system_details(run);
    std::vector<CpuidRecord> records = report_cpuid_info(run);
    // The JSON keeps the order it always had: the details after the dump.
    to_json_report(run, [&](JsonStream* json) {
        windows_info_json_member(json, run, summary);
        cpuid_info_json_member(json, run, records);
        system_details_json_member(json, details);
    });

    bool invalid_path = report_file_info(run);

    DevicePort port = device_port_of_run(run);
    bool devices_shown = summary.major > 4 && !invalid_path;
    report_device_info(run, port, devices_shown);
    if (devices_shown && run.config->problemdevices) report_problem_devices(run, port);
    if (!invalid_path) {
        report_dependency_info(run);
        report_process_info(run);
        report_installed_programs(run);
        report_crash_info(run);
    }
    to_json_report(run, [](JsonStream* json) { json_stream_end(json); });
    run.file_trust_checks = nullptr;
}

// Flushes and closes a report file; the errno of the first failure, counting
// an earlier failed write, or 0 when the file got everything.
int close_report_file(std::FILE* file, int error) {
    // Flushed first: Wine's fclose reports success when its own last flush
    // failed.
    errno = 0;
    if (error == 0 && (std::fflush(file) != 0 || std::ferror(file))) error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

// Closes the report file and tells the console when the file did not get
// the whole report.
int close_result_file(std::FILE* result) {
    int error = close_report_file(result, report_sinks.file_error);
    report_sinks.count = 0;  // nothing may reach the closed file
    if (error == 0) return EXIT_REPORT_WRITTEN;
    tell_console(report_incomplete_message(std::strerror(error)));
    return EXIT_REPORT_INCOMPLETE;
}

// Closes wzresult.json (null when it could not be created) and tells the
// console when it is not whole.
bool close_json_file(std::FILE* file, const JsonStream& stream, unsigned long open_error) {
    if (!file) {
        tell_console(report_not_created_message(system_error_text(open_error), JSON_FILE_NAME));
        return false;
    }
    int error = close_report_file(file, stream.error);
    if (error != 0) tell_console(report_incomplete_message(std::strerror(error), JSON_FILE_NAME));
    return error == 0;
}

}  // namespace

int main() {
    bool wow64 = false;
    if (running_under_wow64()) {
        int child_exit_code = 0;
        if (hand_off_to_x64_program(&child_exit_code)) return child_exit_code;
        wow64 = true;
    }

    RunConfig config;
    load_config(&config);

    unsigned long open_error = 0;
    std::FILE* result = open_report_file(RESULT_FILE_NAME, result_sharing, true, &open_error);
    if (!result) {
        bool pause = config.pause;
        free_config(&config);
        tell_console(report_not_created_message(system_error_text(open_error)));
        if (pause) wait_for_key();
        return EXIT_REPORT_NOT_CREATED;
    }
    // Standard output without a buffer of its own is written a character at
    // a time by the C runtime. With a buffer, a console still shows every
    // piece at once (report_print flushes it), and a pipe or file gets
    // whole blocks.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    report_console_flush = writes_to_console(stdout);
    std::FILE* sinks[2] = {result, stdout};
    report_sinks.streams = sinks;
    report_sinks.count = 2;

    // wzresult.json is made beside the text report; when it cannot be, the
    // text report is written all the same.
    JsonStream json;
    unsigned long json_open_error = 0;
    if (config.json) json.file = open_report_file(JSON_FILE_NAME, result_sharing, false, &json_open_error);

    ReportRun run;
    run.config = &config;
    run.wow64 = wow64;
    run.json = json.file ? &json : nullptr;
    std::optional<Redactor> redactor;
    if (config.redact) run.redactor = &redactor.emplace(gather_redaction_names(), system_upper_case());
    // ignorecase=1: masks and device patterns compared as the platform
    // compares names, in its invariant upper case.
    if (config.ignorecase) run.name_case = system_upper_case().data();
    write_report(run);

    int exit_code = close_result_file(result);
    run.json = nullptr;
    if (config.json && !close_json_file(json.file, json, json_open_error) && exit_code == EXIT_REPORT_WRITTEN)
        exit_code = EXIT_JSON_NOT_WRITTEN;
    // The customer sees what was kept from the report before it is sent.
    if (run.redactor) tell_console(masked_names_message(run.redactor->counts()));
    if (config.pause) wait_for_key();
    free_config(&config);
    return exit_code;
}
