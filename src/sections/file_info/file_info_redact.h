#pragma once

#include <vector>

#include "../../files/folder_outcome.h"
#include "../../privacy/redactor.h"
#include "line_source.h"

// redact=1 for the file list: the configuration's entry as written, and the
// path below its folder.
void redact_line_source(Redactor& redactor, LineSource* source);
// Each [folders] entry as written and its folder; the mask too, since a
// name can stand in it.
void redact_folder_scans(Redactor& redactor, std::vector<FolderScanRecord>* scans);
