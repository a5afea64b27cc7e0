#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "../../sysinfo/smbios_tables.h"

// The facts of the "System details" section, asked for with
// systemdetails=1. Each is absent when the platform does not give it. Nothing
// here names a person or one single machine: no computer or user name, no
// serial number, UUID or product key.
struct SystemDetails {
    // HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion, 64-bit view.
    std::optional<WideText> product_name;     // ProductName, as stored: see shown_product_name
    std::optional<WideText> edition;          // EditionID
    std::optional<WideText> display_version;  // DisplayVersion ("22H2"), Windows 10 20H2 on
    std::optional<WideText> release_id;       // ReleaseId ("2009"), older Windows 10
    std::optional<WideText> build;            // CurrentBuildNumber
    std::optional<std::uint32_t> update_revision;  // UBR
    std::optional<std::int64_t> install_time;      // InstallDate: seconds since 1970-01-01 UTC
    std::optional<WideText> installation_type;     // InstallationType: "Client", "Server", "Server Core"

    SmbiosFacts computer;

    std::optional<std::uint32_t> ansi_code_page;
    std::optional<std::uint32_t> oem_code_page;
    std::optional<WideText> user_locale;    // "ja-JP"
    std::optional<WideText> system_locale;

    std::optional<WideText> time_zone;                // the zone's key name where there is one
    std::optional<std::int32_t> utc_offset_minutes;   // local time minus UTC, now
    std::optional<bool> daylight_saving;              // whether that offset is daylight saving time

    std::optional<std::uint64_t> uptime_ms;

    std::optional<WideText> system_drive;  // "C:", the Windows folder's drive
    std::optional<std::uint64_t> drive_free_bytes;
    std::optional<std::uint64_t> drive_total_bytes;

    // Absent when the program does not run under Wine.
    std::optional<std::string> wine_version;
    std::optional<std::string> wine_host_system;   // "Linux"
    std::optional<std::string> wine_host_release;  // the host kernel's release
};

// The product name both reports show: Windows 11 named as such, though its
// ProductName says "Windows 10" (see windows_product.h).
std::optional<WideText> shown_product_name(const SystemDetails& details);

// "3 days 04:12:09"
std::string uptime_text(std::uint64_t milliseconds);
// "UTC+09:00", "UTC-03:30"
std::string utc_offset_text(std::int32_t minutes);
// Binary gigabytes with one decimal, rounded: "12.3 GB"
std::string gigabytes_text(std::uint64_t bytes);

// The "System details" section's text.
std::string system_details_text(const SystemDetails& details);
void print_system_details(const SystemDetails& details);

// Fills the record from the running system (Windows layer). No query ends
// the run; a failed one leaves its fact absent.
void gather_system_details(SystemDetails* details);
