#pragma once

// The record now lives in its section's folder; this name stays for the
// comparer's sources until they include it from there.
#include "../sections/system_details/system_details.h"
