#pragma once

#include <cstdio>
#include <string>

// Creates or truncates a report file (wzresult.txt, wzresult.json) in the
// current directory and opens it as a text-mode stream, or with text_mode
// false as a binary one; others may share it as `share_mode` (FILE_SHARE_*)
// says. Null when it cannot be opened, with the system's error code in *error.
std::FILE* open_report_file(const char* name, unsigned long share_mode, bool text_mode, unsigned long* error);

// The system's own words for an error code, in its language, without the
// line end; "error N" when it has none.
std::string system_error_text(unsigned long error);
