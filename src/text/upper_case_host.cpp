// The C library's own Unicode case table: glibc builds C.UTF-8 in, so no
// generated locale is needed, and the process's own locale is left alone.
#include "upper_case.h"

#include <locale.h>
#include <wctype.h>

std::vector<WideChar> system_upper_case_table() {
    std::vector<WideChar> table(0x10000);
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    for (std::size_t c = 0; c < table.size(); ++c) {
        bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        wint_t upper = utf8 && !surrogate ? towupper_l(static_cast<wint_t>(c), utf8) : static_cast<wint_t>(c);
        // A mapping beyond the unit's range (none in the BMP today) keeps the unit.
        table[c] = static_cast<WideChar>(upper <= 0xFFFF ? upper : c);
    }
    if (utf8) {
        freelocale(utf8);
    } else {
        for (WideChar c = 'a'; c <= 'z'; ++c) table[c] = static_cast<WideChar>(c - 'a' + 'A');
    }
    return table;
}
