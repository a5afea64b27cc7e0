#include "creation_time_windows.h"

#include <windows.h>

namespace {

CivilTime civil_time_of(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

std::optional<CreationTime> read_creation_time() {
    // One reading of UTC, turned into local time by the zone Windows is set
    // to (null: the current one), so both name the same moment.
    SYSTEMTIME utc, local;
    GetSystemTime(&utc);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return std::nullopt;
    return creation_time_of(civil_time_of(local), civil_time_of(utc));
}
