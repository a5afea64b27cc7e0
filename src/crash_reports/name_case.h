#pragma once

#include <string_view>

#include "../text/wide_char.h"

// Program names compared as the file system compares them: letter case does
// not matter, by the platform's upper-case table (text/upper_case.h), the
// one wzcompare and ignorecase=1 use.
bool same_name_any_case(std::basic_string_view<WideChar> a, std::basic_string_view<WideChar> b);
// Whether part occurs in text, letter case aside.
bool contains_any_case(std::basic_string_view<WideChar> text, std::basic_string_view<WideChar> part);
