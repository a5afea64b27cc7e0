#pragma once

#include <cstdint>

#include "../text/wide_char.h"

// A counted string that owns its buffer. Growth allocates exactly the new
// length + 1 units, an empty string owns nothing, and a string without a
// buffer reads as the empty text.
template <typename Unit>
struct CountedString {
    Unit* buffer = nullptr;    // NUL-terminated text, or null when nothing is owned
    std::int32_t length = 0;   // units before the terminator
    std::int32_t capacity = 0; // units allocated, terminator included; 0 owns nothing
};

using TextString = CountedString<char>;
using WideString = CountedString<WideChar>;

// The text of a string: its buffer, or "" when it owns none.
const char* text_of(const TextString* s);
const WideChar* text_of(const WideString* s);

bool text_string_assign(TextString* s, const char* text);
void text_string_append(TextString* s, const char* text);
bool text_string_resize(TextString* s, std::int32_t n);
void text_string_release(TextString* s);
// A new heap object holding a copy of `text`, or null when memory ran out
// (for the object, or for a non-empty text's buffer). Delete it with
// text_string_destroy.
TextString* text_string_create(const char* text);
void text_string_destroy(TextString* s);

// Converts `text` from the system's 8-bit code page to UTF-16.
bool wide_string_assign_text(WideString* w, const char* text);
bool wide_string_assign(WideString* w, const WideChar* wide_text);
// Compares the text of `w` with `text` converted as wide_string_assign_text
// does, code unit by code unit as unsigned numbers.
int wide_string_compare_text(const WideString* w, const char* text);
void wide_string_release(WideString* w);

// Releases a counted string when it leaves scope, on every way out.
template <typename Unit>
struct ScopedString {
    CountedString<Unit> value;
    ScopedString() = default;
    ScopedString(const ScopedString&) = delete;
    ScopedString& operator=(const ScopedString&) = delete;
    ~ScopedString();
    CountedString<Unit>* get() { return &value; }
};
