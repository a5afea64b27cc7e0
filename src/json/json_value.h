#pragma once

// The value type of wzresult.json and the small conversions every part of
// the document uses: names are taken from their wide forms and written as
// UTF-8; an absent fact is null.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "../report/version_numbers.h"
#include "../text/utf8.h"
#include "../text/wide_char.h"

using Json = nlohmann::ordered_json;

inline Json text_or_null(const std::optional<std::basic_string<WideChar>>& text) {
    return text ? Json(wide_to_utf8(*text)) : Json(nullptr);
}

template <typename T>
Json value_or_null(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// A version's four numbers beside its text, under the text's name with
// "_numbers" added; none when the text is no four numbers.
inline void add_version_numbers(const std::optional<std::basic_string<WideChar>>& text, const char* name, Json* json) {
    if (!text) return;
    if (std::optional<VersionNumbers> numbers = version_numbers(wide_to_utf8(*text)))
        (*json)[std::string(name) + "_numbers"] = *numbers;
}
