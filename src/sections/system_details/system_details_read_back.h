#pragma once

#include <string>
#include <utility>
#include <vector>

// systemdetails=1 as the comparer reads it back: each fact under its name,
// in the section's order, with its value as the section shows it
// ("unknown" included). A line that shows two facts that change apart
// ("Time zone", "Sys drive") gives each its own name.
struct SystemDetailsRecord {
    std::vector<std::pair<std::string, std::string>> facts;
};

// The facts of the lines that show two: "Time zone: NAME, OFFSET" and
// "Sys drive: DRIVE FREE free of SIZE".
inline constexpr const char* TIME_ZONE_FACT = "Time zone";
inline constexpr const char* UTC_OFFSET_FACT = "UTC offset";
inline constexpr const char* SYSTEM_DRIVE_FACT = "Sys drive";
inline constexpr const char* DRIVE_SIZE_FACT = "Drive size";
inline constexpr const char* DRIVE_FREE_FACT = "Drive free";
