#pragma once

#include <optional>
#include <string>

#include "../text/wide_char.h"
#include "lead_byte.h"

using WideText = std::basic_string<WideChar>;

// The text steps of path normalisation, after environment expansion: "/"
// becomes "\", runs of "\" become one (a leading "\\" of a network path stays
// two), runs of three or more "." become "..". Nothing else changes.
// Works on characters: a trail byte is never taken for "\" or ".". One pass,
// so a path costs memory in proportion to its length.
std::string normalize_separators_and_dots(const std::string& path, LeadBytePredicate is_lead_byte = nullptr);
WideText normalize_separators_and_dots(const WideText& path);

// Expands environment references in src (the platform's own rules) and
// normalises the result. True with *out a malloc'ed text the caller frees;
// false with *out null when out is null or memory runs out.
bool normalize_path(const char* src, char** out);
// The same in UTF-16, as the scan takes its folders: nothing when memory
// runs out.
std::optional<WideText> normalize_path(const WideText& src);

// Directory comparison: whole texts, only ASCII letters compared without
// case (never the trail byte of a double-byte character).
bool same_directory(const char* a, const char* b, LeadBytePredicate is_lead_byte = nullptr);
bool same_directory(const WideChar* a, const WideChar* b);

// Whether the directory test asks the platform about this path at all. As
// the C runtime's _stat, it refuses a drive alone ("C:") and a path whose
// last character, blanks at the end aside, is "\" or "/" with anything but
// ":" before it ("C:\" is a root and passes). Goes by characters: a path
// that ends in a double-byte character with the trail byte 0x5C passes.
bool directory_query_allowed(const std::string& path, LeadBytePredicate is_lead_byte = nullptr);
bool directory_query_allowed(const WideText& path);
