#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "../text/wide_char.h"

// How a configuration file's text is stored. Many Windows editors save a
// byte-order mark in front of UTF-8 or UTF-16 text; a file without a mark is
// in the system's code page.
enum class ConfigEncoding { system_code_page, utf8, utf16le };

// The encoding that the file's first bytes announce; *mark_size receives the
// length of the mark (0 for the system code page).
ConfigEncoding config_encoding_of(std::string_view head, std::size_t* mark_size);

// The text after the mark in UTF-16, exactly as the file holds it (a
// malformed UTF-8 sequence becomes U+FFFD). A last odd byte of UTF-16 text
// is dropped.
std::basic_string<WideChar> config_text_wide(ConfigEncoding encoding, std::string_view text);

// The text after the mark, in the system's code page: what the code page
// cannot hold becomes "?". A last odd byte of UTF-16 text is dropped.
std::string config_text_in_code_page(ConfigEncoding encoding, std::string_view text);
