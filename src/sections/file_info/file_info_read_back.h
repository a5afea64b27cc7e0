#pragma once

#include <cstdint>
#include <string>

// What became of one [folders] entry, where the report tells it (the JSON
// does, the text does not): the entry as written, the outcome's name
// ("scanned", "folder not found", ...) and the number of hits.
struct FolderScanOutcome {
    std::string entry;
    std::string outcome;
    std::uint64_t hits = 0;
};
