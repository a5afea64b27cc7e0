#pragma once

#include "api_set_map.h"

// The schema the loader of this process resolves API set names through
// (the PEB's map), read once; empty when the process has none.
const ApiSetMap& process_api_set_map();
