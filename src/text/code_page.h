#pragma once

#include <string>
#include <string_view>

// Text in a code page named by its number (1252, 1251, 932, 65001, ...),
// whatever the system's own: for reading a report written on another
// machine. On Windows the platform converts; elsewhere the C library's
// iconv does.

// Whether this system can convert the code page.
bool code_page_known(unsigned code_page);

// The bytes as UTF-8; a byte that begins no character of the code page
// becomes U+FFFD. A code page the system lacks is read as 1252.
std::string decode_code_page(unsigned code_page, std::string_view bytes);

// The UTF-8 text as wzinfo writes it in that code page and reads back as
// UTF-8: a character the code page lacks is "?" (no look-alike put in its
// place), one "?" also for a character beyond U+FFFF.
std::string utf8_as_code_page_writes(unsigned code_page, std::string_view utf8);
