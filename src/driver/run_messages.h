#pragma once

#include <string>

// The program's name and version, its files, and what it tells a script
// and the console about them.
inline constexpr const char* TOOL_VERSION = "1.0.3.1";
inline constexpr const char* CONFIG_FILE_NAME = "wzinfo.ini";
inline constexpr const char* RESULT_FILE_NAME = "wzresult.txt";
inline constexpr const char* JSON_FILE_NAME = "wzresult.json";
inline constexpr const char* X64_PROGRAM_NAME = "wzinfo_x64.bin";

// What the process's exit code tells a script that runs the tool.
inline constexpr int EXIT_REPORT_WRITTEN = 0;      // wzresult.txt written whole
inline constexpr int EXIT_REPORT_NOT_CREATED = 1;  // wzresult.txt could not be opened
inline constexpr int EXIT_REPORT_INCOMPLETE = 2;   // a write to it, or closing it, failed
inline constexpr int EXIT_JSON_NOT_WRITTEN = 3;    // wzresult.txt whole, wzresult.json not made or not whole

// The console's word when a report file cannot be opened, and when it could
// not be written whole; `reason` is the system's or the C runtime's text.
std::string report_not_created_message(const std::string& reason, const char* file_name = RESULT_FILE_NAME);
std::string report_incomplete_message(const std::string& reason, const char* file_name = RESULT_FILE_NAME);
