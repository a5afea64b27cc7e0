#pragma once

// The lines of a text report, one at a time: the labels and margins its
// printers write, and readers of the lines' parts, which the sections'
// text readers share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report_record.h"

namespace report_text {

inline constexpr std::string_view TOOL_LINE = "VO Deze v";
inline constexpr std::string_view WOW64_LINE = "Running in Wow64";
inline constexpr std::string_view CREATED_LINE = "Created  : ";
inline constexpr std::string_view REFUSED_LINE = "VO Deze is executed from invalid path";
inline constexpr std::string_view MARGIN = "    ";
inline constexpr std::string_view NOBODY_LINE = "    -- nobody --";
inline constexpr std::string_view STATE_LINE = "    state   : ";
inline constexpr std::string_view INSTANCE_LINE = "    instance: ";
inline constexpr std::string_view SERVICE_LINE = "    service : ";
inline constexpr std::string_view FILE_LINE = "    file    : ";
inline constexpr std::string_view SHA256_LINE = "    sha256    : ";
inline constexpr std::string_view SIGNATURE_LINE = "    signature : ";
inline constexpr std::string_view SIGNER_LINE = "    signer    : ";
inline constexpr std::string_view SIGNED_AT_LINE = "    signed at : ";
inline constexpr std::string_view ISSUER_LINE = "    issuer    : ";
inline constexpr std::string_view THUMBPRINT_LINE = "    thumbprint: ";
inline constexpr std::string_view CATALOG_LINE = "    catalog   : ";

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
