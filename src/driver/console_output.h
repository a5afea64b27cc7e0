#pragma once

#include <cstdio>

// True when stream writes to a console screen. A character device alone is
// not enough: NUL and serial ports are character devices too, and a report
// sent there wants neither a line-by-line flush nor the scan status line.
bool writes_to_console(std::FILE* stream);
