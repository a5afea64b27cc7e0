#pragma once

#include <vector>

#include "process_port.h"

// Which listed processes a set of image name patterns picks: "?", "*" and
// sets as in the masks, in the platform's letter case (upper_case: one
// code unit for one), as the system compares image names.
struct ProcessSelection {
    std::vector<ListedProcess> processes;  // each once, in the list's order
    std::vector<bool> pattern_matched;     // one per pattern
};

ProcessSelection select_processes(const std::vector<ListedProcess>& listed, const std::vector<WideText>& patterns,
                                  const WideChar* upper_case);

// The processes picked, each read through the port, sorted by image path
// (in upper case) and ID.
std::vector<ProcessImage> read_processes(const ProcessPort& port, const std::vector<ListedProcess>& picked,
                                         const WideChar* upper_case);
