/*
 * Passes the paths of a [dependencies] entry through the redactor: the entry line and file lines
 * in place, and the closure's UTF-8 paths by converting to wide text and back. Module names, DLL
 * and function names, and API set names are left as they are.
 */
#include "dependency_info_redact.h"

#include "../file_line/file_line_redact.h"
#include "../../text/text_codec.h"
#include "../../text/utf8.h"

namespace {

void redact_utf8(Redactor& redactor, std::string* text) {
    // An empty text is left alone, with no conversion.
    if (text->empty()) return;
    *text = wide_to_utf8(redactor.redact(utf8_to_wide(text->data(), text->size())));
}

void redact_passed_over(Redactor& redactor, std::vector<PassedOver>* files) {
    for (PassedOver& file : *files) redact_utf8(redactor, &file.path);
}

}  // namespace

void redact_dependency_entry(Redactor& redactor, DependencyEntryReport* report) {
    redactor.redact_in_place(&report->entry);
    redact_file_line(redactor, &report->line);
    for (FileLine& line : report->module_lines) redact_file_line(redactor, &line);
    DependencyClosure& closure = report->closure;
    redact_utf8(redactor, &closure.entry_path);
    // This covers every module, including the entry at index 0, and for each one its path, its
    // first importer and the files passed over.
    for (ResolvedModule& module : closure.modules) {
        redact_utf8(redactor, &module.path);
        redact_utf8(redactor, &module.first_importer);
        redact_passed_over(redactor, &module.passed_over);
    }
    for (MissingImport& missing : closure.missing) {
        redact_utf8(redactor, &missing.importer);
        for (std::string& folder : missing.searched) redact_utf8(redactor, &folder);
        redact_passed_over(redactor, &missing.passed_over);
    }
}
