#pragma once

#include <string>
#include <vector>

#include "../devices/device_report.h"
#include "../devices/problem_devices.h"
#include "../files/file_line.h"
#include "../files/folder_outcome.h"
#include "../files/line_source.h"
#include "redactor.h"

// redact=1 applied to the gathered records, before the text and the JSON
// printers read them: every text that may hold a name goes through the
// redactor. Versions, hashes, thumbprints, verdicts and device IDs stay
// exact: they name no one, and a support engineer compares them.

void redact_file_line(Redactor& redactor, FileLine* line);
// The configuration's entry as written, and the path below its folder.
void redact_line_source(Redactor& redactor, LineSource* source);
// Each [folders] entry as written and its folder; the mask too, since a
// name can stand in it.
void redact_folder_scans(Redactor& redactor, std::vector<FolderScanRecord>* scans);
void redact_device_entry(Redactor& redactor, DeviceEntryReport* report);
void redact_problem_devices(Redactor& redactor, ProblemDeviceReport* report);
