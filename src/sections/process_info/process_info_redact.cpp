/*
 * Passes each text of a gathered process report through the redactor in place: every image path,
 * every module's file line and its folder copy, and the unmatched patterns.
 */
#include "process_info_redact.h"

#include "../file_line/file_line_redact.h"

void redact_process_info(Redactor& redactor, ProcessInfoReport* report) {
    for (ProcessRecord& process : report->processes) {
        redactor.redact_in_place(&process.image_path);
        for (ProcessModule& module : process.modules) {
            redact_file_line(redactor, &module.line);
            if (module.folder_copy) redact_file_line(redactor, &*module.folder_copy);
        }
    }
    for (WideText& pattern : report->unmatched_patterns) redactor.redact_in_place(&pattern);
}
