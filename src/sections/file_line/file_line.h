#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "../../config/text_string.h"
#include "../../files/file_trust.h"
#include "../../files/version_text.h"

// Whether wide text contains needle (case-sensitive); a null text contains nothing.
bool wide_contains(const WideChar* text, const char* needle);

// What one report line shows after the name, for a module. A null text is
// printed as "unknown".
struct ModuleLineFields {
    const WideChar* file_version = nullptr;
    const WideChar* file_version_string = nullptr;
    const WideChar* module_info_version = nullptr;
    const WideChar* legal_copyright = nullptr;
    const WideChar* file_description = nullptr;
    bool prerelease = false;
    bool debug = false;
    bool special_build = false;
    const WideChar* special_build_text = nullptr;
};

// R (0), T (1) or D (2): any debug sign wins over any test sign.
int build_kind(const ModuleLineFields& fields);

// The versions, the build letter, the special-build part and the line end.
std::string module_fields_text(const ModuleLineFields& fields);
void print_module_fields(const ModuleLineFields& fields);

// The facts of one file's report line, as gathered; the text and the JSON
// printers both read them. A missing text is what the line prints as
// "unknown".
struct FileLine {
    WideText path;        // the full path the search found, else the name as listed
    bool found = false;
    bool readable = true;  // found, and could be opened and read whole
    bool module = false;   // found, readable, and an image that maps as a module
    std::optional<WideText> file_version, file_version_string, module_info_version;
    std::optional<WideText> legal_copyright, file_description, special_build_text;
    bool prerelease = false;
    bool debug = false;
    bool special_build = false;
    FileTrust trust;  // hash and signature, each only when the run asks for it
};

struct FileTrustChecks;

// The facts of one file-list entry's report line (file_line_text prints
// them); name becomes the resolved path. With checks, an existing file's
// hash and signature are asked as well (Windows layer).
FileLine gather_file_line(WideString* name, const FileTrustChecks* checks = nullptr);

// The module part of a line, as the text printer takes it.
ModuleLineFields module_line_fields(const FileLine& line);

// The whole report line: the path in a column of 35, a tab, then "Not
// found", "Not readable", "Not a module" or the module's fields, and the line end; the
// hash and signature lines follow when the run asked for them.
std::string file_line_text(const FileLine& line);

// True when the name ends in ".oca" in any case (a control library that is
// reported as no module). Lower-cases the last four characters in place
// (A to Z only), as the following queries then see them.
bool lower_extension_is_oca(WideChar* name, std::size_t length);
