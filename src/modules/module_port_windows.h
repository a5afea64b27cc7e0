#pragma once

#include "api_set_map.h"
#include "module_port.h"

// The real platform behind the dependency resolver: the file system as the
// loader of each machine reads it, the system's known DLLs, the process's
// folders and PATH, and the process's own API set schema.
ModulePort platform_module_port();

// The schema the loader of this process resolves API set names through
// (the PEB's map), read once; empty when the process has none.
const ApiSetMap& process_api_set_map();
