#include "name_case.h"

WideChar upper_case_unit(WideChar unit) {
    unsigned c = unit;
    unsigned upper = c;
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) upper = c - 0x20;  // ASCII, Latin-1
    else if (c == 0xFF) upper = 0x178;
    else if (c == 0x131) upper = 'I';  // dotless i
    else if (((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && c % 2 == 1) upper = c - 1;  // Latin Extended-A
    else if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && c % 2 == 0) upper = c - 1;
    else if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) upper = c - 0x20;  // Greek
    else if (c == 0x3C2) upper = 0x3A3;                                 // final sigma
    else if (c == 0x3AC) upper = 0x386;                                 // Greek with tonos
    else if (c >= 0x3AD && c <= 0x3AF) upper = c - 0x25;
    else if (c == 0x3CC) upper = 0x38C;
    else if (c == 0x3CD || c == 0x3CE) upper = c - 0x3F;
    else if (c >= 0x430 && c <= 0x44F) upper = c - 0x20;                // Cyrillic
    else if (c >= 0x450 && c <= 0x45F) upper = c - 0x50;
    else if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) && c % 2 == 1)
        upper = c - 1;
    else if (c >= 0x4C1 && c <= 0x4CE && c % 2 == 0) upper = c - 1;
    else if (c >= 0xFF41 && c <= 0xFF5A) upper = c - 0x20;  // full-width Latin
    return static_cast<WideChar>(upper);
}

bool same_name_any_case(std::basic_string_view<WideChar> a, std::basic_string_view<WideChar> b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper_case_unit(a[i]) != upper_case_unit(b[i])) return false;
    return true;
}

bool contains_any_case(std::basic_string_view<WideChar> text, std::basic_string_view<WideChar> part) {
    if (part.size() > text.size()) return false;
    for (std::size_t start = 0; start + part.size() <= text.size(); ++start)
        if (same_name_any_case(text.substr(start, part.size()), part)) return true;
    return false;
}
