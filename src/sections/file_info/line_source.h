#pragma once

#include <optional>
#include <string>

#include "../../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// Where a file-list entry came from: the [files] or [folders] entry as
// written, and a scan hit's path below that entry's folder.
struct LineSource {
    WideText entry;
    std::optional<WideText> relative;
};
