#include "wow64_windows.h"

#include <windows.h>

#include <string>

#include "../support/windows_handles.h"
#include "program_image.h"
#include "run_messages.h"

namespace {

// The first bytes of the file, as many as the image check needs; empty when
// the file cannot be read.
std::string read_head(const char* name) {
    UniqueHandle file = own_file(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    std::string head(PROGRAM_HEAD_SIZE, '\0');
    DWORD got = 0;
    if (!ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &got, nullptr)) got = 0;
    head.resize(got);
    return head;
}

}  // namespace

bool hand_off_to_x64_program(int* exit_code) {
    *exit_code = 0;
    if (!is_x64_program_image(read_head(X64_PROGRAM_NAME))) return false;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char command_line[1] = "";
    CreateProcessA(X64_PROGRAM_NAME, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                   &startup, &process);
    UniqueHandle thread(process.hThread), child(process.hProcess);
    if (process.dwProcessId == 0) return false;
    // The caller of wzinfo.exe sees the finished report and its outcome.
    DWORD code = 0;
    if (WaitForSingleObject(child.get(), INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(child.get(), &code))
        code = 0;
    *exit_code = static_cast<int>(code);
    return true;
}

