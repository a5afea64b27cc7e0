#include "result_file_windows.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "../support/windows_handles.h"

// The C runtime's own open would hide the system's reason behind an errno
// ("Permission denied" for a read-only file and for a file in use alike), so
// the file is created here and handed to the runtime for text-mode writing.
std::FILE* open_report_file(const char* name, unsigned long share_mode, bool text_mode, unsigned long* error) {
    *error = 0;
    UniqueHandle file = own_file(CreateFileA(name, GENERIC_WRITE, share_mode, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        *error = GetLastError();
        return nullptr;
    }
    int descriptor =
        _open_osfhandle(reinterpret_cast<std::intptr_t>(file.get()), _O_WRONLY | (text_mode ? _O_TEXT : _O_BINARY));
    if (descriptor == -1) {
        *error = ERROR_TOO_MANY_OPEN_FILES;
        return nullptr;
    }
    file.release();  // the descriptor owns it now
    std::FILE* stream = _fdopen(descriptor, text_mode ? "wt" : "wb");
    if (!stream) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        _close(descriptor);
    }
    return stream;
}

std::string system_error_text(unsigned long error) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             sizeof text, nullptr);
    return n > 0 ? std::string(text, n) : "error " + std::to_string(error);
}
