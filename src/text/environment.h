#pragma once

#include <optional>
#include <string>

#include "wide_char.h"

// Expands the environment references (%NAME%) the platform's own way;
// nothing when the expansion fails or changes under it, and nothing for a
// text or an expansion longer than the platform can expand (32,766
// characters), which the platform is never handed.
std::optional<std::basic_string<WideChar>> expand_environment(const std::basic_string<WideChar>& text);
// The same for text in the system's code page.
std::optional<std::string> expand_environment(const char* text);
