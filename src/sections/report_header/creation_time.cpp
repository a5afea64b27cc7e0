#include "creation_time.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

CreationTime creation_time_of(const CivilTime& local, const CivilTime& utc) {
    // The two readings may straddle a second tick; a zone's offset is
    // whole minutes, so the distance rounds to the nearest one.
    std::int64_t seconds = seconds_since_1970(local) - seconds_since_1970(utc);
    std::int64_t minutes = (std::llabs(seconds) + 30) / 60;
    return {local, static_cast<int>(seconds < 0 ? -minutes : minutes)};
}

std::string format_creation_time(const CreationTime& when) {
    const CivilTime& t = when.local;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

std::string iso_creation_time(const CreationTime& when) {
    const CivilTime& t = when.local;
    int offset = std::abs(when.utc_offset_minutes);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, when.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}
