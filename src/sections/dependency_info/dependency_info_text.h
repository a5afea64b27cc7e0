#pragma once

#include <string>

#include "dependency_info_record.h"

// The heading of the section, as the report prints it.
inline constexpr const char* DEPENDENCY_INFO_HEADING = "Dependency info";

// The labels of the lines below a file line in the section.
inline constexpr const char* DEPENDENCY_MACHINE_LABEL = "    machine    : ";
inline constexpr const char* DEPENDENCY_FOUND_LABEL = "    found      : ";
inline constexpr const char* DEPENDENCY_PASSED_LABEL = "    passed over: ";
inline constexpr const char* DEPENDENCY_MISSING_LABEL = "    missing    : ";
inline constexpr const char* DEPENDENCY_DAMAGED_LABEL = "    damaged    : ";
inline constexpr const char* DEPENDENCY_START_LABEL = "    can start  : ";

// One entry's lines in the system's code page, each ending in "\n": the
// entry's file line and its machine; each module's file line with how it
// was found and what the search passed over; every missing thing and
// damaged import table; the closing "can start" line; an empty line.
std::string dependency_entry_text(const DependencyEntryReport& report);
