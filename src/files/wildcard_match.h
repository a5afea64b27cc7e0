#pragma once

#include "../text/wide_char.h"
#include "lead_byte.h"

// Whether a file name matches a pattern of "?", "*" and "[...]" sets,
// character by character and case-sensitively. A pattern equal to the name
// always matches; a pattern character matches its own value before any
// special meaning. Characters are bytes, or in a double-byte code page (when
// is_lead_byte says so) a lead byte with its trail byte: "?" and a set member
// then match a whole character and "*" never stops inside one.
bool wildcard_match(const char* name, const char* pattern, LeadBytePredicate is_lead_byte = nullptr);
// The same in UTF-16, as the scan lists names: a surrogate pair is one
// character, and range ends compare by code point.
bool wildcard_match(const WideChar* name, const WideChar* pattern);
