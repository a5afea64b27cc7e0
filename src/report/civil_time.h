#pragma once

#include <cstdint>
#include <string>

// A date and a time of day as a calendar and a clock show them (proleptic
// Gregorian calendar), to the second.
struct CivilTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const CivilTime&) const = default;
};

// The time seconds after 1970-01-01 00:00:00, and back.
CivilTime civil_time_of(std::int64_t seconds_since_1970);
std::int64_t seconds_since_1970(const CivilTime& time);

// A time in UTC as the report prints it, "2010-05-08 06:19:06 UTC", and in
// ISO 8601, as the JSON does, "2010-05-08T06:19:06Z".
std::string utc_time_text(const CivilTime& time);
std::string utc_iso_text(const CivilTime& time);
