#pragma once

#include <optional>

#include "creation_time.h"

// The machine's clock now, in Windows' own time zone: the one the system
// details name. Never the C runtime's reading of a TZ variable, which Wine
// passes through from the host and MSYS and Cygwin shells set. Empty when
// the system cannot convert the time.
std::optional<CreationTime> read_creation_time();
