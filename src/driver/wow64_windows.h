#pragma once

// Starts wzinfo_x64.bin from the current directory with an empty command
// line, sharing this console, environment and directory, when that file is a
// 64-bit x64 program; waits for it and puts its exit code in *exit_code. False
// when the file is missing, is no such program or could not be started: the
// 32-bit program then does the run itself.
bool hand_off_to_x64_program(int* exit_code);
