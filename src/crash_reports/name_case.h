#pragma once

#include <string_view>

#include "../text/wide_char.h"

// Program names compared as the file system compares them: letter case does
// not matter. Letters are folded to upper case one UTF-16 unit at a time
// over the ranges that have case (Latin, Greek, Cyrillic, full-width Latin);
// other characters, Japanese among them, compare as they are.
WideChar upper_case_unit(WideChar unit);
bool same_name_any_case(std::basic_string_view<WideChar> a, std::basic_string_view<WideChar> b);
// Whether part occurs in text, letter case aside.
bool contains_any_case(std::basic_string_view<WideChar> text, std::basic_string_view<WideChar> part);
