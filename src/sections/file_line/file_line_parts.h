#pragma once

// The file line as the comparer reads it back, shared by the sections that
// print one: the [files] and [folders] lines, a device's driver file.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "../../compare/json_shape.h"
#include "file_record.h"

// The labels of the lines below a file line, as its printers write them.
namespace report_text {
inline constexpr std::string_view SHA256_LINE = "    sha256    : ";
inline constexpr std::string_view SIGNATURE_LINE = "    signature : ";
inline constexpr std::string_view SIGNER_LINE = "    signer    : ";
inline constexpr std::string_view SIGNED_AT_LINE = "    signed at : ";
inline constexpr std::string_view ISSUER_LINE = "    issuer    : ";
inline constexpr std::string_view THUMBPRINT_LINE = "    thumbprint: ";
inline constexpr std::string_view CATALOG_LINE = "    catalog   : ";
}  // namespace report_text

class ChangeList;
struct TableRow;

// One file line: the name in its field, a tab, then "Not found", "Not
// readable", "Not a module" or the module's versions. False for a line without a tab.
bool parse_file_line(std::string_view line, FileRecord* file);

// A line below a file line (its hash, its signature's lines): false for
// any other line.
bool read_trust_line(std::string_view line, FileRecord* file);

// Only a file that was found has hash and signature lines.
inline FileRecord* file_with_trust_lines(FileRecord* file) {
    return file->outcome == FileOutcome::not_found ? nullptr : file;
}

// A file line's object of the JSON report.
FileRecord read_file_json(const ReportJson& object);

// The rest of the line after the name, as the report shows it.
std::string file_rest_text(const FileRecord& file);

// One file's line in both reports, its changes under `subject`, each
// field's name after `prefix`.
void compare_file(const FileRecord& x, const FileRecord& y, const std::string& subject, const std::string& prefix,
                  ChangeList& out);

// Further facts of a later report, compared by name.
void compare_further_facts(const std::map<std::string, std::string>& x, const std::map<std::string, std::string>& y,
                           const std::string& subject, const std::string& prefix, ChangeList& out);

// The table row's fields of a file line.
void fill_file_row(const FileRecord& file, TableRow* row);

// Every text of the line that came from the machine.
void visit_optional_text(std::optional<std::string>& text, const std::function<void(std::string&)>& visit);
void visit_text_map(std::map<std::string, std::string>& map, const std::function<void(std::string&)>& visit);
void visit_file_texts(FileRecord& file, const std::function<void(std::string&)>& visit);
