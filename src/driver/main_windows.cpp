// The run of both programs, from the hand-off to the pause.
#include <io.h>
#include <share.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../config/config_encoding.h"
#include "../config/run_config.h"
#include "../sysinfo/cpuid_dump.h"
#include "../sysinfo/machine_identity.h"
#include "../sysinfo/processor_windows.h"
#include "../sysinfo/system_details.h"
#include "../sysinfo/system_summary.h"
#include "../devices/device_port_windows.h"
#include "../devices/device_report.h"
#include "../devices/problem_devices.h"
#include "../files/file_info.h"
#include "../files/file_queries_windows.h"
#include "../json/json_report.h"
#include "../json/json_stream.h"
#include "../files/file_trust_windows.h"
#include "../privacy/private_names_windows.h"
#include "../privacy/redact_records.h"
#include "../report/report_output.h"
#include "../sections/dependency_info/dependency_info_step_windows.h"
#include "../text/upper_case.h"
#include "console_output.h"
#include "console_pause.h"
#include "creation_time_windows.h"
#include "file_collection.h"
#include "result_file_windows.h"
#include "run_steps.h"
#include "../files/wow64_paths_windows.h"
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

// wzresult.json while a json=1 run writes it; null in every other run.
JsonStream* json_report = nullptr;

// Writes to wzresult.json when the run makes one. Memory running out there
// leaves that file incomplete (and says so at the end), never the text.
template <typename Write>
void to_json_report(Write write) {
    if (!json_report) return;
    try {
        write(json_report);
    } catch (const std::bad_alloc&) {
        if (json_report->error == 0) json_report->error = ENOMEM;
    }
}

// redact=1: what masks the names in every value before it is printed; null
// in every other run.
Redactor* redaction = nullptr;

// What the run asks about each reported file, besides its line; null when
// nothing more is asked.
const FileTrustChecks* file_trust_checks = nullptr;

// One file-list entry: its line in the text, its object in the JSON.
void report_entry(WideString* name, bool in_folder_part, const LineSource& source) {
    FileLine line = gather_file_line(name, file_trust_checks);
    line.path = path_as_read(line.path);
    if (redaction) redact_file_line(*redaction, &line);
    report_print("%s", file_line_text(line).c_str());
    to_json_report([&](JsonStream* json) {
        if (!redaction) {
            json_stream_item(json, listed_file_json(line, in_folder_part, source));
            return;
        }
        LineSource shown = source;
        redact_line_source(*redaction, &shown);
        json_stream_item(json, listed_file_json(line, in_folder_part, shown));
    });
}

// A driver binary's line in a device's details: the file report's own line.
// The driver belongs to the 64-bit system, so the 32-bit program looks for
// it in the system's own folders, not in the ones WoW64 shows it.
FileLine device_file_line(const WideText& path) {
    ScopedString<WideChar> name;
    wide_string_assign(name.get(), path.c_str());
    FileLine line;
    {
        // Only file reads while the redirection is off: the hash, not the
        // signature check, which loads DLLs of its own.
        FileTrustChecks reads;
        if (file_trust_checks) reads.hasher = file_trust_checks->hasher;
        load_file_line_libraries();
        NativeSystemFolders native;
        line = gather_file_line(name.get(), file_trust_checks ? &reads : nullptr);
    }
    if (file_trust_checks && file_trust_checks->signatures && line.found) {
        FileTrustChecks signature;
        signature.signatures = file_trust_checks->signatures;
        line.trust.signature =
            gather_file_trust(signature, openable_path(native_system_alias(line.path)), nullptr).signature;
    }
    return line;
}

// Shown on the console only, never in the report.
void tell_console(const std::string& message) {
    std::fputs(message.c_str(), stdout);
    std::fflush(stdout);
}

// Every section of the report, in order, through report_print, and with
// json=1 the same facts into json_report.
void write_report(RunConfig* config, bool wow64) {
    // The hash provider and the catalog contexts serve every file line of
    // the run, the device details' driver lines too.
    std::optional<Sha256Hasher> hasher;
    std::optional<SignatureChecker> signatures;
    FileTrustChecks checks;
    if (config->hashes) checks.hasher = &hasher.emplace();
    if (config->signatures) checks.signatures = &signatures.emplace();
    file_trust_checks = config->hashes || config->signatures ? &checks : nullptr;

    std::optional<CreationTime> now = read_creation_time();
    print_header(wow64, now ? format_creation_time(*now).c_str() : "");
    if (redaction) report_print("%s\n\n", REDACTED_LINE);
    std::optional<MachineIdentity> identity;
    if (config->identity) {
        // The identifier names no person: only the name is withheld.
        identity.emplace().name_shown = !redaction;
        gather_machine_identity(&*identity);
        report_print("%s", machine_identity_text(*identity).c_str());
    }
    to_json_report([&](JsonStream* json) {
        Json header = json_header(TOOL_VERSION, X64_PROGRAM, now ? iso_creation_time(*now) : "", wow64);
        if (redaction) header["redacted"] = true;
        if (identity) header["machine"] = machine_json(*identity);
        json_stream_members(json, header);
    });

    // Gathered in every run: the device section needs the major version.
    SystemSummary summary;
    get_system_summary(&summary);
    std::vector<CpuidRecord> records;
    if (config->testprocessor) print_windows_info(summary);
    std::optional<SystemDetails> details;
    if (config->systemdetails) {
        details.emplace();
        gather_system_details(&*details);
        if (redaction) redact_system_details(*redaction, &*details);
        print_system_details(*details);
    }
    if (config->testprocessor) report_cpuid_section(real_processor_port(), &records);
    to_json_report([&](JsonStream* json) {
        bool shown = config->testprocessor;
        json_stream_member(json, "system", shown ? system_json(summary) : Json(nullptr));
        json_stream_member(json, "cpuid", shown ? cpuid_json(records.data(), static_cast<std::int32_t>(
                                                                                 records.size() * sizeof(CpuidRecord)))
                                                : Json(nullptr));
        if (details) json_stream_member(json, "system_details", system_details_json(*details));
    });

    print_file_heading(*config);
    FileList files = take_file_list(config);
    append_folder_marker(*config, &files);
    // ignorecase=1: masks and device patterns compared as the platform
    // compares names, in its invariant upper case.
    const WideChar* name_case = config->ignorecase ? system_upper_case().data() : nullptr;
    std::vector<FolderScanRecord> folder_scans;
    bool invalid_path = collect_folder_hits(*config, &files, &folder_scans, name_case, report_console_flush, redaction);
    if (redaction) redact_folder_scans(*redaction, &folder_scans);
    to_json_report([&](JsonStream* json) {
        json_stream_member(json, "refused", invalid_path);
        // Without [folders] entries the document keeps the shape it had.
        if (!folder_scans.empty()) json_stream_member(json, "folders", folder_scans_json(folder_scans));
        json_stream_list_begin(json, "files");
    });
    if (invalid_path)
        report_invalid_path(config->pause);
    else
        report_entries(std::move(files), report_entry);

    to_json_report([](JsonStream* json) { json_stream_list_begin(json, "devices"); });
    bool devices_shown = summary.major > 4 && !invalid_path;
    DevicePort port = real_device_port();
    port.file_line = device_file_line;
    if (devices_shown && config->device_ids.count > 0) {
        report_print("Device info\n\n");
        for (int i = 0; i < config->device_ids.count; ++i) {
            const char* pattern = text_of(config->device_ids.items[i]);
            const char* options = text_of(string_list_at(&config->device_options, i));
            DeviceEntryReport entry;
            // One piece: no walk can leave a device half printed.
            if (gather_device_report(port, pattern, options, &entry, config->devicedetails, name_case)) {
                if (redaction) redact_device_entry(*redaction, &entry);
                report_print("%s", device_report_text(entry).c_str());
            }
            // The pattern is a piece of a hardware ID, which redact=1 keeps
            // as it is.
            to_json_report([&](JsonStream* json) { json_stream_item(json, device_entry_json(pattern, options, entry)); });
        }
    }
    to_json_report([](JsonStream* json) { json_stream_list_end(json); });
    if (devices_shown && config->problemdevices) {
        ProblemDeviceReport problems;
        bool listed = gather_problem_devices(port, &problems, config->devicedetails);
        if (listed && redaction) redact_problem_devices(*redaction, &problems);
        report_print("%s", problem_devices_section(listed, problems).c_str());
        to_json_report([&](JsonStream* json) {
            json_stream_member(json, "problem_devices", listed ? problem_devices_json(problems) : Json(nullptr));
        });
    }
    if (!invalid_path && !config->exact.dependencies.empty())
        dependency_info_step(config->exact.dependencies, redaction, file_trust_checks,
                             [](const std::function<void(JsonStream*)>& write) { to_json_report(write); });
    to_json_report([](JsonStream* json) { json_stream_end(json); });
    file_trust_checks = nullptr;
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
    json_report = json.file ? &json : nullptr;

    std::optional<Redactor> redactor;
    if (config.redact) redaction = &redactor.emplace(gather_redaction_names(), system_upper_case());
    write_report(&config, wow64);

    int exit_code = close_result_file(result);
    json_report = nullptr;
    if (config.json && !close_json_file(json.file, json, json_open_error) && exit_code == EXIT_REPORT_WRITTEN)
        exit_code = EXIT_JSON_NOT_WRITTEN;
    // The customer sees what was kept from the report before it is sent.
    if (redaction) tell_console(masked_names_message(redaction->counts()));
    redaction = nullptr;
    if (config.pause) wait_for_key();
    free_config(&config);
    return exit_code;
}
