#pragma once

#include <cstdint>

#include "../config/text_string.h"

// Replaces *text_ref (a malloc'ed wide text) by the full path that the
// platform's search finds; leaves it unchanged when nothing is found.
void resolve_on_search_path(WideChar** text_ref);

// 0: found and mappable as a module image; 1: not found; 2: not a module.
int probe_module(const WideChar* file_name);

// One fact of the file's version resource (selectors 1 to 9 and 40 to 42).
// Outputs are reset first; a text result is malloc'ed for the caller.
// 0 done (also for an unknown selector or an absent value), 2 no version
// resource, 12 no memory.
int get_version_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number, int selector);

// The module-info record: selector 1 the packed version, 5 its text. Read
// from the file's image as data, so modules of either architecture answer.
// 0 done, 2 no image or no record, 22 unknown magic (text "unknown").
int get_module_info_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number, int selector);

// Writes the whole report line of one file-list entry; name becomes the
// resolved path.
void report_file_entry(WideString* name);
