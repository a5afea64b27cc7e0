#pragma once

#include <map>
#include <optional>
#include <string>

#include "../../compare/boxed.h"

// One file line of a report, as the comparison sees it.

// How a file line ends: the file was not found, could not be read (the
// report's "Not readable"), is no module, or is a module with its versions.
// `unreadable` keeps a report line that this reader could not take apart,
// so that it still takes part in the comparison as a whole.
// signatures=1: the verdict as the report words it ("signed (catalog)",
// "not verified (error 0x...)"), the signer when one is named, and the
// lines below it as the text report words them ("none" for no timestamp).
struct SignatureRecord {
    std::string verdict;
    std::optional<std::string> signer;
    std::optional<std::string> signed_at;
    std::optional<std::string> issuer;
    std::optional<std::string> thumbprint;
    std::optional<std::string> catalog;
    bool operator==(const SignatureRecord& other) const = default;
};

enum class FileOutcome { not_found, not_readable, not_a_module, module, unreadable };

struct FileRecord {
    std::string path;
    FileOutcome outcome = FileOutcome::unreadable;
    // A module's fields; "unknown" in the report is an empty optional.
    std::optional<std::string> file_version;
    std::optional<std::string> file_version_string;
    std::optional<std::string> module_info_version;
    char build_letter = 'R';
    bool special_build = false;
    std::optional<std::string> special_build_text;
    std::string raw;  // the line after the path, for an unreadable line
    // hashes=1: the hex digits, or "unknown" for a file that could not be
    // read; absent where the run did not ask.
    std::optional<std::string> sha256;
    Boxed<SignatureRecord> signature;  // signatures=1: on the heap, as few lines have it
    // Further facts a later report carries (name -> value as text).
    std::map<std::string, std::string> details;
    // Where the line came from, where the report names it (the JSON): the
    // [files] or [folders] entry as written, and a scan hit's path below
    // that entry's folder.
    std::optional<std::string> entry;
    std::optional<std::string> relative;
    bool operator==(const FileRecord& other) const = default;
};
