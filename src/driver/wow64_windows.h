#pragma once

// Whether this process is a 32-bit one running on 64-bit Windows. False when
// the platform has no IsWow64Process or the call fails.
bool running_under_wow64();

// Starts wzinfo_x64.bin from the current directory with an empty command
// line, sharing this console, environment and directory. True when the child
// got a process identifier; it is neither waited for nor watched.
bool hand_off_to_x64_program();
