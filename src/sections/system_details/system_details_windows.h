#pragma once

#include "system_details.h"

// Reads the Windows product facts (product name, edition, release, build,
// revision, installation date) from a key below HKLM, in the 64-bit view in
// both programs. gather_system_details reads the system's own
// CurrentVersion key; a test reads a key of its own.
void read_windows_product(const wchar_t* key_path, SystemDetails* details);
