// The run of both programs, from the hand-off to the pause.
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "../config/config_encoding.h"
#include "../config/run_config.h"
#include "../sysinfo/cpuid_dump.h"
#include "../sysinfo/processor_windows.h"
#include "../sysinfo/system_summary.h"
#include "../devices/device_port_windows.h"
#include "../devices/device_report.h"
#include "../files/file_info.h"
#include "../files/file_trust_windows.h"
#include "../report/report_output.h"
#include "console_pause.h"
#include "file_collection.h"
#include "result_file_windows.h"
#include "run_steps.h"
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
// code page; one with a UTF-8 or UTF-16 mark is read whole and turned into
// that code page first.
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
    read_config_text(config, config_text_in_code_page(encoding, std::string_view(bytes).substr(mark)));
}

// What the run asks about each reported file, besides its line; null when
// nothing more is asked.
const FileTrustChecks* file_trust_checks = nullptr;

void report_file_entry_checked(WideString* name) {
    report_print("%s", file_entry_text(name, file_trust_checks).c_str());
}

// A driver binary's line in a device's details: the file report's own line.
std::string device_file_line(const std::string& path) {
    ScopedString<WideChar> name;
    wide_string_assign_text(name.get(), path.c_str());
    return file_entry_text(name.get(), file_trust_checks);
}

// Shown on the console only, never in the report.
void tell_console(const std::string& message) {
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
}

// Every section of the report, in order, through report_print.
void write_report(RunConfig* config, bool wow64) {
    // The hash provider and the catalog contexts serve every file line of
    // the run, the device details' driver lines too.
    std::optional<Sha256Hasher> hasher;
    std::optional<SignatureChecker> signatures;
    FileTrustChecks checks;
    if (config->hashes) checks.hasher = &hasher.emplace();
    if (config->signatures) checks.signatures = &signatures.emplace();
    file_trust_checks = config->hashes || config->signatures ? &checks : nullptr;

    char time_text[100];
    format_creation_time(std::time(nullptr), time_text);
    print_header(wow64, time_text);

    // Gathered in every run: the device section needs the major version.
    SystemSummary summary;
    get_system_summary(&summary);
    if (config->testprocessor) {
        print_windows_info(summary);
        report_cpuid_section(real_processor_port());
    }

    print_file_heading(*config);
    append_folder_marker(config);
    bool invalid_path = collect_folder_hits(config, report_console_flush);
    if (invalid_path)
        report_invalid_path();
    else
        report_entries(config->files, report_file_entry_checked);

    if (summary.major > 4 && !invalid_path && config->device_ids.count > 0) {
        report_print("Device info\n\n");
        DevicePort port = real_device_port();
        port.file_line = device_file_line;
        for (int i = 0; i < config->device_ids.count; ++i)
            report_device(port, text_of(config->device_ids.items[i]),
                          text_of(string_list_at(&config->device_options, i)), config->devicedetails);
    }
    file_trust_checks = nullptr;
}

// Closes the report file and tells the console when the file did not get
// the whole report.
int close_result_file(std::FILE* result) {
    int error = report_sinks.file_error;
    // Flushed first: Wine's fclose reports success when its own last flush
    // failed.
    errno = 0;
    if (error == 0 && (std::fflush(result) != 0 || std::ferror(result))) error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(result) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    report_sinks.count = 0;  // nothing may reach the closed file
    if (error == 0) return EXIT_REPORT_WRITTEN;
    tell_console(report_incomplete_message(std::strerror(error)));
    return EXIT_REPORT_INCOMPLETE;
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
    std::FILE* result = open_result_file(result_sharing, &open_error);
    if (!result) {
        free_config(&config);
        tell_console(report_not_created_message(system_error_text(open_error)));
        wait_for_key();
        return EXIT_REPORT_NOT_CREATED;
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

    write_report(&config, wow64);

    int exit_code = close_result_file(result);
    wait_for_key();
    free_config(&config);
    return exit_code;
}
