#pragma once

#include <cstddef>
#include <string>

#include "wide_char.h"

// UTF-16 to UTF-8. A surrogate without its partner (text that was never
// valid UTF-16) becomes U+FFFD, so the result is always valid UTF-8.
std::string wide_to_utf8(const WideChar* text, std::size_t units);
std::string wide_to_utf8(const std::basic_string<WideChar>& text);

// Text in the system's 8-bit code page to UTF-8, through its UTF-16 form.
std::string code_page_to_utf8(const std::string& text);
