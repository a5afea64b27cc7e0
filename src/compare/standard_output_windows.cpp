#include "standard_output.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void set_stdout_binary() { _setmode(_fileno(stdout), _O_BINARY); }
