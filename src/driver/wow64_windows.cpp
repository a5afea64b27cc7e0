#include "wow64_windows.h"

#include <windows.h>

#include "run_steps.h"

bool running_under_wow64() {
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleA("kernel32");
    if (!kernel) return false;
    // Older systems lack the function: look it up rather than link it.
    auto is_wow64 = reinterpret_cast<IsWow64ProcessFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")));
    if (!is_wow64) return false;
    BOOL flag = FALSE;
    if (!is_wow64(GetCurrentProcess(), &flag)) return false;
    return flag != FALSE;
}

bool hand_off_to_x64_program() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    char command_line[1] = "";
    CreateProcessA(X64_PROGRAM_NAME, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                   &startup, &process);
    if (process.dwProcessId == 0) return false;
    // The child runs on its own; the handles are not needed.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
