#pragma once

#include <optional>

#include "../../sysinfo/smbios_tables.h"

// The first build of Windows 11. Windows 11 kept "Windows 10" in the
// registry's ProductName; Microsoft's own advice is to tell the two apart by
// this build number.
inline constexpr unsigned long FIRST_WINDOWS_11_BUILD = 22000;

// The product name the report shows, from the registry's ProductName,
// CurrentBuildNumber and InstallationType: "Windows 10" in the name becomes
// "Windows 11" (the edition after it kept) on a build of 22000 or later that
// is a client installation. InstallationType is "Client" on desktop
// editions and names servers otherwise ("Server", "Server Core"); where it
// is missing, the name decides alone, since no server's name holds
// "Windows 10". Every other name, and a build that is not a plain
// number, leaves the name as the registry keeps it.
std::optional<WideText> windows_product_name(const std::optional<WideText>& product_name,
                                             const std::optional<WideText>& build,
                                             const std::optional<WideText>& installation_type);
