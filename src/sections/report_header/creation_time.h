#pragma once

#include <string>

#include "../../report/civil_time.h"

// When the report was made: the time on the machine's local clock and how
// far that clock is from UTC then.
struct CreationTime {
    CivilTime local;
    int utc_offset_minutes = 0;  // local minus UTC: +540 in Tokyo
};

// The creation time from two readings of one moment, the local one and
// UTC; the offset is their distance, to the minute.
CreationTime creation_time_of(const CivilTime& local, const CivilTime& utc);

// "%Y-%m-%d %H:%M", the text report's form.
std::string format_creation_time(const CreationTime& when);

// ISO 8601 with seconds and the offset from UTC, "2026-12-13T05:04:09+01:00".
std::string iso_creation_time(const CreationTime& when);
