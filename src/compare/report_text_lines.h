#pragma once

// The lines of a text report, one at a time: the tool line that opens
// every report, and readers of the lines' parts, which the sections' text
// readers share. Each section's own labels live in its home.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report_record.h"

namespace report_text {

inline constexpr std::string_view TOOL_LINE = "VO Deze v";

bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);

bool is_hex(std::string_view text);
std::uint32_t hex_value(std::string_view text);

// A decimal number as "%i" prints it, or a literal, taken off the text's start.
bool read_number(std::string_view& text, long long* value);
bool read_literal(std::string_view& text, std::string_view literal);

// "%i" of an unsigned field prints its bits as a signed number.
std::uint32_t as_u32(long long value);

// The text, or nothing for "unknown".
std::optional<std::string> known(std::string_view text);

// A field's text without the blanks that pad it to its width.
std::string without_padding(std::string_view field);

}  // namespace report_text
