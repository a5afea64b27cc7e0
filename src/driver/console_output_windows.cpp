#include <io.h>
#include <windows.h>

#include "console_output.h"

bool writes_to_console(std::FILE* stream) {
    // Only a console handle has a console mode; _isatty asks the file type,
    // which is FILE_TYPE_CHAR for every character device.
    auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return false;
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}
