#pragma once

#include <vector>

#include "wide_char.h"

// The platform's upper-case form of every UTF-16 code unit, as it compares
// file names: 0x10000 entries, each unit mapped to one unit (a surrogate
// to itself). Windows: the invariant locale's mapping; elsewhere the C
// library's Unicode tables under C.UTF-8.
std::vector<WideChar> system_upper_case_table();

// The same table, made on first use and kept for the whole run: every
// comparison of names in any case shares one.
inline const std::vector<WideChar>& system_upper_case() {
    static const std::vector<WideChar> table = system_upper_case_table();
    return table;
}
