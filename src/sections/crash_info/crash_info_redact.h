#pragma once

#include "../../privacy/redactor.h"
#include "crash_info.h"

// redact=1: every text of every report that may hold a profile path or a
// user's or the computer's name (the folders, the program's and the loaded
// modules' paths, the names), and the faulting module's file line. Versions,
// codes, offsets and report identifiers stay exact: they name no one.
void redact_crash_info(Redactor& redactor, CrashInfoReport* report);
