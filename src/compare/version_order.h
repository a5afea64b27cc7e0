#pragma once

#include <optional>
#include <string>

// Which way a version moved: "older" or "newer" when both texts are
// versions of four numbers ("3.4.2.10") and they differ in number; nothing
// for any other text, or when only the writing differs ("5.01" and "5.1").
// The numbers are compared part by part, so 3.4.1.7 is older than 3.4.2.10
// although it sorts after it as text.
std::optional<std::string> version_order(const std::string& old_text, const std::string& new_text);
