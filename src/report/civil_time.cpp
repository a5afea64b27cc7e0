/*
 * Converts between seconds since 1970 and a calendar date and time in UTC, and prints that time in
 * the report's and the JSON's forms. Seconds are split into whole days and seconds of the day
 * first; only the day count goes through the calendar arithmetic, which counts years from March so
 * a leap day falls at a year's end.
 */
#include "civil_time.h"

#include <cstdio>

namespace {

// Howard Hinnant's conversions between days since 1970-01-01 and the civil
// date, valid for every day the report can meet.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count with the year before, so February 29 is the last day of its
    // shifted year.
    year -= month <= 2;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    auto year_of_era = static_cast<unsigned>(year - era * 400);
    unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // Moves the count from 0000-03-01 to 1970-01-01, where it is 0.
    return era * 146097 + static_cast<std::int64_t>(day_of_era) - 719468;
}

void civil_from_days(std::int64_t days, CivilTime* t) {
    days += 719468;  // from 0000-03-01
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    auto day_of_era = static_cast<unsigned>(days - era * 146097);
    unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    unsigned shifted_month = (5 * day_of_year + 2) / 153;  // March is 0
    t->day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    t->month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    // A shifted year starts in March, so January and February belong to the next calendar year.
    t->year = static_cast<int>(year_of_era + era * 400 + (t->month <= 2 ? 1 : 0));
}

std::string utc_text(const CivilTime& t, char separator, const char* utc_mark) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d%s", t.year, t.month, t.day, separator, t.hour,
                  t.minute, t.second, utc_mark);
    return text;
}

}  // namespace

CivilTime civil_time_of(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a negative time moves back one day: -1 gives day -1 and
    // rest 86399, that is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    CivilTime t;
    civil_from_days(days, &t);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t seconds_since_1970(const CivilTime& t) {
    return days_from_civil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day)) * 86400 +
           t.hour * 3600LL + t.minute * 60LL + t.second;
}

std::string utc_time_text(const CivilTime& time) { return utc_text(time, ' ', " UTC"); }

std::string utc_iso_text(const CivilTime& time) { return utc_text(time, 'T', "Z"); }
