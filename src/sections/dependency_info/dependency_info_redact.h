#pragma once

#include "../../privacy/redactor.h"
#include "dependency_info_record.h"

// redact=1 on a [dependencies] entry: the entry as written, every file
// line, and every path of the closure (the folders searched, the files
// passed over, the importers), before either printer reads them.
void redact_dependency_entry(Redactor& redactor, DependencyEntryReport* report);
