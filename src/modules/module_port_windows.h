#pragma once

#include "module_port.h"

// The real platform behind the dependency resolver: the file system as the
// loader of each machine reads it, the system's known DLLs, the process's
// folders and PATH, and the process's own API set schema.
ModulePort platform_module_port();
