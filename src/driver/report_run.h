#pragma once

#include <cerrno>
#include <new>

#include "../config/run_config.h"
#include "../json/json_stream.h"
#include "../privacy/redactor.h"
#include "../text/wide_char.h"

struct FileTrustChecks;

// What every step of a run shares: the configuration, the report files'
// writers and the checks asked for the whole run. The steps print the text
// through report_print; the run's frame opens and closes the files.
struct ReportRun {
    RunConfig* config = nullptr;
    bool wow64 = false;  // the 32-bit program does the run itself under WoW64
    // wzresult.json while a json=1 run writes it; null in every other run.
    JsonStream* json = nullptr;
    // redact=1: what masks the names in every value before it is printed;
    // null in every other run.
    Redactor* redactor = nullptr;
    // What the run asks about each reported file, besides its line; null
    // when nothing more is asked.
    const FileTrustChecks* file_trust_checks = nullptr;
    // ignorecase=1: the platform's upper-case table, by which masks and
    // device patterns match names in any case; null otherwise.
    const WideChar* name_case = nullptr;
};

// Writes to wzresult.json when the run makes one. Memory running out there
// leaves that file incomplete (and says so at the end), never the text.
template <typename Write>
void to_json_report(const ReportRun& run, Write write) {
    if (!run.json) return;
    try {
        write(run.json);
    } catch (const std::bad_alloc&) {
        if (run.json->error == 0) run.json->error = ENOMEM;
    }
}
