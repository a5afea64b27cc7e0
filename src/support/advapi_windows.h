#pragma once

// The registry and service-manager functions of advapi32.dll, looked up on
// their first use: advapi32, and the libraries it loads in turn, are then
// loaded only by runs that read the system details or devices, not by
// every run. Only the wide forms: the registry keeps its texts in UTF-16,
// and an 8-bit call would hand them over in the code page, best fit.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <type_traits>

struct Advapi {
    // True when the library loaded and every function was found; each
    // reader checks it once before its first call.
    bool loaded = false;
    decltype(&RegOpenKeyExW) open_key_w = nullptr;
    decltype(&RegQueryValueExW) query_value_w = nullptr;
    decltype(&RegCloseKey) close_key = nullptr;
    decltype(&RegEnumKeyExW) enum_key_w = nullptr;
    decltype(&OpenSCManagerW) open_service_manager = nullptr;
    decltype(&OpenServiceW) open_service = nullptr;
    decltype(&QueryServiceConfigW) query_service_config = nullptr;
    decltype(&QueryServiceStatusEx) query_service_status = nullptr;
    decltype(&CloseServiceHandle) close_service = nullptr;
    decltype(&OpenProcessToken) open_process_token = nullptr;
    decltype(&GetUserNameW) get_user_name = nullptr;
};

// Loaded once, from the system folder; the library stays loaded for the
// rest of the process.
const Advapi& advapi();

// An open registry key of the loaded library, closed on every path.
struct KeyCloser {
    void operator()(HKEY key) const { advapi().close_key(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// A text value (REG_SZ or REG_EXPAND_SZ, not expanded) of an open key, up
// to its first terminator or, stored without one, to its last whole
// character (an odd byte count loses only the odd byte); its type in *type
// when asked; empty when it is missing, not text or empty.
std::optional<std::wstring> registry_text(HKEY key, const wchar_t* name, DWORD* type = nullptr);

// A key of HKEY_LOCAL_MACHINE for reading, in the 64-bit view in both
// programs: a 32-bit program would otherwise read the WOW6432Node copy,
// which on some systems lags behind the real one. Null when it cannot be
// opened.
UniqueKey open_machine_key(const wchar_t* path);
