/*
 * Prints the report's opening lines: the tool version, a WoW64 notice when asked for, and the
 * creation time.
 */
#include "report_header_text.h"

#include "../../driver/run_messages.h"
#include "../../report/report_output.h"

void print_header(bool wow64, const char* time_text) {
    report_print("VO Deze v%s\n\n", TOOL_VERSION);
    if (wow64) report_print("Running in Wow64\n\n");
    report_print("Created  : %s\n\n", time_text);
}
