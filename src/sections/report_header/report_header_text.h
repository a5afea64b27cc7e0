#pragma once

// The tool line, the WoW64 line when the 32-bit program does the run itself,
// and the creation time.
void print_header(bool wow64, const char* time_text);
