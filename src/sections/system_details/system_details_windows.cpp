// The platform's answers for the "System details" section. Functions that
// older Windows versions lack are looked up at run time; each query that
// fails leaves its fact absent.
#include <windows.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "../../support/advapi_windows.h"
#include "../../support/windows_handles.h"
#include "system_details_windows.h"

namespace {

// GetModuleHandleW only finds modules that are already loaded; every caller treats a false result
// as the function being absent.
template <typename Function>
Function lookup(const wchar_t* module_name, const char* name) {
    return platform_function<Function>(GetModuleHandleW(module_name), name);
}

// Accepts only a REG_DWORD of exactly four bytes; a missing value, another type or another size
// gives absent.
std::optional<std::uint32_t> registry_number(HKEY key, const wchar_t* name) {
    DWORD type = 0, value = 0, size = sizeof value;
    if (advapi().query_value_w(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return value;
}

}  // namespace

// A key that will not open leaves every product fact absent; otherwise each value is read on its
// own, so one missing value hides none of the rest.
void read_windows_product(const wchar_t* key_path, SystemDetails* d) {
    UniqueKey key = open_machine_key(key_path);
    if (!key) return;
    d->product_name = registry_text(key.get(), L"ProductName");
    d->edition = registry_text(key.get(), L"EditionID");
    d->display_version = registry_text(key.get(), L"DisplayVersion");
    d->release_id = registry_text(key.get(), L"ReleaseId");
    d->build = registry_text(key.get(), L"CurrentBuildNumber");
    d->update_revision = registry_number(key.get(), L"UBR");
    // InstallDate is a 32-bit count of seconds, widened here into the 64-bit install_time.
    if (auto installed = registry_number(key.get(), L"InstallDate")) d->install_time = *installed;
    d->installation_type = registry_text(key.get(), L"InstallationType");
}

namespace {

void gather_smbios(SystemDetails* d) {
    using GetTable = UINT(WINAPI*)(DWORD, DWORD, PVOID, DWORD);
    auto get_table = lookup<GetTable>(L"kernel32.dll", "GetSystemFirmwareTable");
    if (!get_table) return;
    const DWORD raw_smbios = 'R' << 24 | 'S' << 16 | 'M' << 8 | 'B';
    std::vector<std::uint8_t> table;
    // The table can change between the size query and the read (it does
    // not, in practice); a few tries settle it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A size query with no buffer; 0 means there is no table, and the details stay without
        // SMBIOS facts.
        UINT size = get_table(raw_smbios, 0, nullptr, 0);
        if (size == 0) return;
        table.assign(size, 0);
        UINT got = get_table(raw_smbios, 0, table.data(), size);
        if (got == 0) return;
        // A result larger than size means the table grew after the query, so the loop asks again.
        // After three tries, computer keeps its default.
        if (got <= size) {
            table.resize(got);
            d->computer = read_smbios_facts(table.data(), table.size());
            return;
        }
    }
}

std::optional<WideText> locale_name(const char* function) {
    using GetName = int(WINAPI*)(LPWSTR, int);
    auto get_name = lookup<GetName>(L"kernel32.dll", function);
    if (!get_name) return std::nullopt;
    // The returned length counts the terminating null, so 1 or less means no name, and "ja-JP"
    // returns 6, leaving 5 characters of text.
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    int length = get_name(name, LOCALE_NAME_MAX_LENGTH);
    if (length <= 1) return std::nullopt;
    return WideText(name, static_cast<std::size_t>(length - 1));
}

void gather_language(SystemDetails* d) {
    // The code pages are set unconditionally; only the locale names can be absent.
    d->ansi_code_page = GetACP();
    d->oem_code_page = GetOEMCP();
    d->user_locale = locale_name("GetUserDefaultLocaleName");
    d->system_locale = locale_name("GetSystemDefaultLocaleName");
}

std::optional<WideText> nonempty(const wchar_t* text) {
    if (text[0] == L'\0') return std::nullopt;
    return WideText(text);
}

// The zone's key name ("Tokyo Standard Time") is the same in every language
// of Windows; older systems have only the display names of its two halves.
void gather_time_zone(SystemDetails* d) {
    using GetDynamic = DWORD(WINAPI*)(PDYNAMIC_TIME_ZONE_INFORMATION);
    auto get_dynamic = lookup<GetDynamic>(L"kernel32.dll", "GetDynamicTimeZoneInformation");
    DYNAMIC_TIME_ZONE_INFORMATION zone{};
    // Without the dynamic call, or when it fails, the older call fills the biases and the two
    // display names; the key name stays empty.
    DWORD state = get_dynamic ? get_dynamic(&zone) : TIME_ZONE_ID_INVALID;
    if (state == TIME_ZONE_ID_INVALID) {
        TIME_ZONE_INFORMATION plain{};
        state = GetTimeZoneInformation(&plain);
        if (state == TIME_ZONE_ID_INVALID) return;
        zone.Bias = plain.Bias;
        zone.StandardBias = plain.StandardBias;
        zone.DaylightBias = plain.DaylightBias;
        static_assert(sizeof zone.StandardName == sizeof plain.StandardName);
        std::copy(std::begin(plain.StandardName), std::end(plain.StandardName), zone.StandardName);
        std::copy(std::begin(plain.DaylightName), std::end(plain.DaylightName), zone.DaylightName);
    }
    // Each name array is forced to end in a null before nonempty reads it as a string.
    zone.TimeZoneKeyName[std::size(zone.TimeZoneKeyName) - 1] = L'\0';
    zone.StandardName[std::size(zone.StandardName) - 1] = L'\0';
    zone.DaylightName[std::size(zone.DaylightName) - 1] = L'\0';
    bool daylight = state == TIME_ZONE_ID_DAYLIGHT;
    d->time_zone = nonempty(zone.TimeZoneKeyName);
    if (!d->time_zone) d->time_zone = nonempty(daylight ? zone.DaylightName : zone.StandardName);
    // Bias is UTC minus local time, in minutes.
    LONG bias = zone.Bias + (daylight ? zone.DaylightBias : state == TIME_ZONE_ID_STANDARD ? zone.StandardBias : 0);
    d->utc_offset_minutes = -bias;
    d->daylight_saving = daylight;
}

void gather_uptime(SystemDetails* d) {
    // GetTickCount wraps after 49.7 days: no figure is better than a wrong one.
    using GetTicks = ULONGLONG(WINAPI*)();
    if (auto get_ticks = lookup<GetTicks>(L"kernel32.dll", "GetTickCount64")) d->uptime_ms = get_ticks();
}

void gather_system_drive(SystemDetails* d) {
    wchar_t windows[MAX_PATH + 1] = {};
    UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    // Only a path that starts with a drive letter and colon gives a drive. A result of MAX_PATH or
    // more is the size the buffer would need, so it is dropped.
    if (length < 2 || length >= MAX_PATH || windows[1] != L':') return;
    d->system_drive = WideText(windows, 2);
    // Queries the drive's root, such as "C:\"; free holds the total free bytes, not the caller's
    // quota in available.
    const wchar_t root[] = {windows[0], L':', L'\\', L'\0'};
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(root, &available, &total, &free)) return;
    d->drive_free_bytes = free.QuadPart;
    d->drive_total_bytes = total.QuadPart;
}

void gather_wine(SystemDetails* d) {
    using GetVersion = const char*(CDECL*)();
    using GetHostVersion = void(CDECL*)(const char**, const char**);
    auto get_version = lookup<GetVersion>(L"ntdll.dll", "wine_get_version");
    // wine_get_version is exported only by Wine's ntdll, so when it is missing every Wine fact
    // stays absent.
    if (!get_version) return;
    const char* version = get_version();
    d->wine_version = version ? version : "unknown";
    if (auto get_host = lookup<GetHostVersion>(L"ntdll.dll", "wine_get_host_version")) {
        const char* system = nullptr;
        const char* release = nullptr;
        get_host(&system, &release);
        if (system && *system) d->wine_host_system = system;
        if (release && *release) d->wine_host_release = release;
    }
}

}  // namespace

void gather_system_details(SystemDetails* details) {
    *details = SystemDetails{};
    read_windows_product(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", details);
    gather_smbios(details);
    gather_language(details);
    gather_time_zone(details);
    gather_uptime(details);
    gather_system_drive(details);
    gather_wine(details);
}
