/*
 * Passes each text of a gathered crash-info report that can hold a path or a name through the
 * redactor, changing the report in place before it is printed as text and JSON.
 */
#include "crash_info_redact.h"

#include "../file_line/file_line_redact.h"

void redact_crash_info(Redactor& redactor, CrashInfoReport* report) {
    for (WideText& program : report->programs) redactor.redact_in_place(&program);
    for (CrashEntry& entry : report->crashes) {
        CrashReport& r = entry.report;
        for (WideText* text : {&r.program, &r.program_path, &r.program_title, &r.fault_module, &r.exception_type,
                               &r.friendly_event_name, &r.folder})
            redactor.redact_in_place(text);
        for (WideText& path : r.loaded_modules) redactor.redact_in_place(&path);
        // The module path and the fault file are optional and are redacted only when present; the
        // fault file goes through the file-line redactor, which covers all of its parts.
        if (r.fault_module_path) redactor.redact_in_place(&*r.fault_module_path);
        if (entry.fault_file) redact_file_line(redactor, &*entry.fault_file);
    }
    for (DamagedReport& d : report->damaged) redactor.redact_in_place(&d.folder);
    for (StoreListing& s : report->stores) redactor.redact_in_place(&s.folder);
}
