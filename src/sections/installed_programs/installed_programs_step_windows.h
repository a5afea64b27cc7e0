#pragma once

#include <functional>

#include "../../json/json_stream.h"
#include "../../privacy/redactor.h"

// Hands a writing of the JSON report to the run, which makes it only when
// the run writes one and keeps the text report safe from its failure.
using JsonWriting = std::function<void(const std::function<void(JsonStream*)>&)>;

// installed=1: the "Installed programs" section, and "programs" in the JSON.
// Nothing at all when not asked for. redactor is null without redact=1.
void report_installed_programs(bool installed, bool system_is_64_bit, Redactor* redactor, const JsonWriting& json);
