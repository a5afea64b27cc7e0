#pragma once

#include "../../privacy/redactor.h"
#include "process_info.h"

// redact=1: the image paths and every module's line (a program run from a
// profile, or a module loaded from one).
void redact_process_info(Redactor& redactor, ProcessInfoReport* report);
