/*
 * Runs the File info step: prints the [files] heading, scans the [folders] entries into the same
 * file list, writes the refusal flag and folder outcomes to the JSON, then either reports the
 * refusal or prints each listed file. Each text is redacted before it is printed or put in the
 * JSON.
 */
#include "file_info_step.h"

#include <utility>
#include <vector>

#include "../../files/wow64_paths_windows.h"
#include "../../report/report_output.h"
#include "../file_line/file_line.h"
#include "../file_line/file_line_redact.h"
#include "file_collection.h"
#include "file_info_json.h"
#include "file_info_redact.h"
#include "file_list.h"

namespace {

// One file-list entry: its line in the text, its object in the JSON.
void report_file_entry(ReportRun& run, WideString* name, bool in_folder_part, const LineSource& source) {
    FileLine line = gather_file_line(name, run.file_trust_checks);
    // The path is rewritten by path_as_read before redaction, so the text and the JSON show the
    // same form.
    line.path = path_as_read(line.path);
    if (run.redactor) redact_file_line(*run.redactor, &line);
    report_print("%s", file_line_text(line).c_str());
    to_json_report(run, [&](JsonStream* json) {
        if (!run.redactor) {
            json_stream_item(json, listed_file_json(line, in_folder_part, source));
            return;
        }
        // The redacted copy serves the JSON only; source stays as report_entries passed it.
        LineSource shown = source;
        redact_line_source(*run.redactor, &shown);
        json_stream_item(json, listed_file_json(line, in_folder_part, shown));
    });
}

}  // namespace

bool report_file_info(ReportRun& run) {
    RunConfig* config = run.config;
    print_file_heading(*config);
    FileList files = take_file_list(config);
    // The marker goes after the [files] names and before any scan hits, where report_entries
    // prints the Folder info heading.
    append_folder_marker(*config, &files);
    std::vector<FolderScanRecord> folder_scans;
    bool invalid_path =
        collect_folder_hits(*config, &files, &folder_scans, run.name_case, report_console_flush, run.redactor);
    // Redacted after the scan, so the scans used the real folders.
    if (run.redactor) redact_folder_scans(*run.redactor, &folder_scans);
    to_json_report(run, [&](JsonStream* json) {
        json_stream_member(json, "refused", invalid_path);
        // Without [folders] entries the document keeps the shape it had.
        if (!folder_scans.empty()) json_stream_member(json, "folders", folder_scans_json(folder_scans));
        json_stream_list_begin(json, "files");
    });
    // On refusal no file line is printed, though the JSON's files list was opened.
    if (invalid_path)
        report_invalid_path(config->pause);
    else
        report_entries(std::move(files), [&run](WideString* name, bool in_folder_part, const LineSource& source) {
            report_file_entry(run, name, in_folder_part, source);
        });
    return invalid_path;
}
