/*
 * Runs the redactor in place over a line source's entry and its optional relative path, and over
 * each folder scan's entry, folder and mask; outcomes and hit counts are left as they are.
 */
#include "file_info_redact.h"

#include "../../privacy/redact_optional.h"

void redact_line_source(Redactor& redactor, LineSource* source) {
    redactor.redact_in_place(&source->entry);
    redact(redactor, &source->relative);
}

void redact_folder_scans(Redactor& redactor, std::vector<FolderScanRecord>* scans) {
    for (FolderScanRecord& scan : *scans) {
        redactor.redact_in_place(&scan.entry);
        redactor.redact_in_place(&scan.folder);
        redactor.redact_in_place(&scan.mask);
    }
}
