#pragma once

#include <vector>

#include "installed_programs.h"

// The programs of the uninstall keys, unsorted: the machine's in its 64-bit
// view (on a 64-bit system only) and its 32-bit view, and the current
// user's.
std::vector<InstalledProgram> gather_installed_programs(bool system_is_64_bit);
