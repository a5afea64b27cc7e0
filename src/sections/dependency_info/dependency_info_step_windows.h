#pragma once

#include <functional>
#include <vector>

#include "../../config/run_config.h"
#include "../../files/file_trust_windows.h"
#include "../../json/json_stream.h"
#include "../../privacy/redactor.h"

// Hands a writer of wzresult.json to the run, which calls it when the run
// makes that file and keeps a failure there away from the text.
using DependencyJsonWriter = std::function<void(const std::function<void(JsonStream*)>&)>;

// The "Dependency info" section: for each [dependencies] entry (as
// written; environment references are expanded here) its line, its import
// closure and the lines of every module in it, printed with report_print
// and, through `json`, as the items of the "dependencies" list. `redactor`
// and `checks` may be null.
void dependency_info_step(const std::vector<WideText>& entries, Redactor* redactor, const FileTrustChecks* checks,
                          const DependencyJsonWriter& json);
