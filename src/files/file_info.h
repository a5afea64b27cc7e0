#pragma once

#include <cstdint>
#include <string>

#include "../config/text_string.h"
#include "version_text.h"

// The facts of a file's version resource that get_version_field answers.
enum class VersionField : int {
    file_version = 1,         // fixed file version, "a.b.c.d", and its number
    product_version = 2,      // fixed product version
    file_version_string = 3,  // the "FileVersion" string, and so on
    product_version_string = 4,
    file_description = 5,
    legal_copyright = 6,
    company_name = 7,
    product_name = 8,
    special_build = 9,
    debug_flag = 40,          // "yes"/"no", and 1/0
    special_build_flag = 41,
    prerelease_flag = 42,
};

// The facts of a module-info record that get_module_info_field answers.
enum class ModuleInfoField : int {
    packed_version = 1,  // "a.b.c.d" of the packed version, and its number
    text = 5,            // the record's text
};

enum class ModuleProbe { module = 0, not_found = 1, not_a_module = 2 };

// Replaces *text_ref (a malloc'ed wide text) by the full path that the
// platform's search finds; leaves it unchanged when nothing is found.
void resolve_on_search_path(WideChar** text_ref);

// Whether the file is found and maps as a module image.
ModuleProbe probe_module(const WideChar* file_name);

// One fact of the file's version resource. Outputs are reset first; a text
// result is malloc'ed for the caller. 0 done (also for an unknown field or an
// absent value), ENOENT no version resource, ENOMEM no memory.
int get_version_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number, VersionField field);

// One fact of the module-info record, read from the file's image as data, so
// modules of either architecture answer. 0 done, ENOENT no image or no record,
// EINVAL unknown magic (text "unknown"), ENOMEM no memory.
int get_module_info_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number,
                          ModuleInfoField field);

// Loads the system libraries that a file line's gathering loads when it
// first needs them (version.dll). Call it before a line is gathered with the WoW64
// redirection off: loading a DLL then would find the 64-bit one, which a
// 32-bit process cannot load, and every later version query would fail.
void load_file_line_libraries();
