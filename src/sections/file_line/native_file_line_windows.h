#pragma once

#include "../../text/wide_char.h"
#include "file_line.h"

struct FileTrustChecks;

// The line of a file of the 64-bit system's own folders (a driver, a 64-bit
// module), as the 32-bit program must read it too: the file reads with the
// WoW64 redirection off, so that System32 is the real one; the signature
// check, which loads DLLs of its own, with it on, through the folder's alias.
// `checks` may be null.
FileLine native_system_file_line(const WideText& path, const FileTrustChecks* checks);
