/*
 * Redacts each program's name, and its publisher and folder when present, in place; the version
 * and install date are left as they are.
 */
#include "installed_programs_redact.h"

void redact_installed_programs(Redactor& redactor, std::vector<InstalledProgram>* programs) {
    for (InstalledProgram& p : *programs) {
        redactor.redact_in_place(&p.name);
        if (p.publisher) redactor.redact_in_place(&*p.publisher);
        if (p.folder) redactor.redact_in_place(&*p.folder);
    }
}
