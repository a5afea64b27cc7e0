#pragma once

#include <string>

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

// A mask and the letter case its names are matched in. Without a case table
// names match as wildcard_match does, case-sensitively; with one (the
// platform's upper-case form of each of the 0x10000 UTF-16 code units, which
// the caller keeps alive) the name and the mask are both put into upper case
// first, so that "*.dll" also takes "Render.DLL" and "é" also takes "É".
class NameMask {
public:
    NameMask(const WideChar* mask, const WideChar* upper_case);
    bool matches(const WideChar* name);

private:
    std::basic_string<WideChar> mask_;
    const WideChar* upper_case_;
    std::basic_string<WideChar> name_;  // the upper-case name, its buffer kept from name to name
};

// text in upper case by the table (one code unit for one).
std::basic_string<WideChar> upper_case_text(const WideChar* text, const WideChar* upper_case);
