#pragma once

// Whether a file name matches a pattern of "?", "*" and "[...]" sets, byte by
// byte and case-sensitively. A pattern equal to the name always matches; a
// pattern character matches its own value before any special meaning.
bool wildcard_match(const char* name, const char* pattern);
