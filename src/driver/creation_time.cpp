#include "creation_time.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto year_of_era = static_cast<unsigned>(year - era * 400);
    unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

std::int64_t seconds_of(const CivilTime& t) {
    return days_from_civil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600LL + t.minute * 60LL + t.second;
}

}  // namespace

CreationTime creation_time_of(const CivilTime& local, const CivilTime& utc) {
    // The two readings may straddle a second tick; a zone's offset is
    // whole minutes, so the distance rounds to the nearest one.
    std::int64_t seconds = seconds_of(local) - seconds_of(utc);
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
