#pragma once

#include <string>

// Whether a byte starts a two-byte character in the system's code page
// (always false in single-byte code pages).
using LeadBytePredicate = bool (*)(unsigned char byte);

// The text steps of path normalisation, after environment expansion: "/"
// becomes "\", runs of "\" become one (a leading "\\" of a network path stays
// two), runs of three or more "." become "..". Nothing else changes.
// Works on characters: a trail byte is never taken for "\" or ".".
std::string normalize_separators_and_dots(const std::string& path, LeadBytePredicate is_lead_byte = nullptr);

// Expands environment references in src (the platform's own rules) and
// normalises the result. True with *out a malloc'ed text the caller frees;
// false with *out null when out is null or memory runs out.
bool normalize_path(const char* src, char** out);

// Directory comparison: whole texts, only ASCII letters compared without
// case (never the trail byte of a double-byte character).
bool same_directory(const char* a, const char* b, LeadBytePredicate is_lead_byte = nullptr);

// The system code page's lead bytes (Windows layer).
bool is_system_lead_byte(unsigned char byte);
