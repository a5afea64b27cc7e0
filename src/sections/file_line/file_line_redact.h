#pragma once

#include "../../privacy/redactor.h"
#include "file_line.h"

// redact=1: the path and every version text that may hold a name, the
// signer, catalog and issuer too. Versions, hashes, thumbprints and verdicts
// stay exact: they name no one, and a support engineer compares them.
void redact_file_line(Redactor& redactor, FileLine* line);
