#pragma once

#include "redactor.h"

// The run's user, computer and domain names as the platform gives them,
// the current user's profile folder, and the folder names of the other
// profiles in the platform's profiles folder.
RedactionNames gather_redaction_names();
