#pragma once

#include <optional>
#include <string>

// Expands the environment references (%NAME%) in 8-bit text the platform's
// own way; nothing when the expansion fails or changes under it.
std::optional<std::string> expand_environment(const char* text);
