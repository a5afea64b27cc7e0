#pragma once

#include <functional>
#include <vector>

#include "../../files/file_trust.h"
#include "../../json/json_stream.h"
#include "../../privacy/redactor.h"
#include "process_info.h"

// Hands a writing of the JSON report to the run, which makes it only when
// the run writes one and keeps the text report safe from its failure.
using JsonWriting = std::function<void(const std::function<void(JsonStream*)>&)>;

struct FileTrustChecks;

// [processes]: the "Process info" section, and "processes" in the JSON.
// Nothing at all without patterns. redactor is null without redact=1;
// checks says what more each module's line asks (hashes, signatures).
void report_process_info(const std::vector<WideText>& patterns, bool system_is_64_bit, Redactor* redactor,
                         const FileTrustChecks* checks, const JsonWriting& json);
