#pragma once

#include <optional>
#include <string>

#include "../text/text_codec.h"
#include "redactor.h"

// The masking of a fact that may be absent, wide or in the system's code
// page, as the gathered records hold them.

// An 8-bit text in the system's code page.
inline std::string redact_ansi(Redactor& redactor, const std::string& text) {
    WideText wide = redactor.redact(ansi_to_wide_text(text.c_str()));
    return wide_to_ansi(wide.data(), wide.size());
}

inline void redact(Redactor& redactor, std::optional<WideText>* text) {
    if (*text) redactor.redact_in_place(&**text);
}

inline void redact(Redactor& redactor, std::optional<std::string>* text) {
    if (*text) **text = redact_ansi(redactor, **text);
}
