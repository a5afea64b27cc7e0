#pragma once

#include <string>

// The text steps of path normalisation, after environment expansion: "/"
// becomes "\", runs of "\" become one (a leading "\\" of a network path stays
// two), runs of three or more "." become "..". Nothing else changes.
std::string normalize_separators_and_dots(std::string path);

// Expands environment references in src (the platform's own rules) and
// normalises the result. True with *out a malloc'ed text the caller frees;
// false with *out null when out is null or memory runs out.
bool normalize_path(const char* src, char** out);

// Directory comparison: whole texts, only ASCII letters compared without case.
bool same_directory(const char* a, const char* b);
