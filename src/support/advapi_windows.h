#pragma once

// The registry and service-manager functions of advapi32.dll, looked up on
// their first use: advapi32, and the libraries it loads in turn, are then
// loaded only by runs that read the system details or devices, not by
// every run.
#include <windows.h>

#include <memory>
#include <type_traits>

struct Advapi {
    // True when the library loaded and every function was found; each
    // reader checks it once before its first call.
    bool loaded = false;
    decltype(&RegOpenKeyExA) open_key_a = nullptr;
    decltype(&RegOpenKeyExW) open_key_w = nullptr;
    decltype(&RegQueryValueExA) query_value_a = nullptr;
    decltype(&RegQueryValueExW) query_value_w = nullptr;
    decltype(&RegCloseKey) close_key = nullptr;
    decltype(&OpenSCManagerA) open_service_manager = nullptr;
    decltype(&OpenServiceA) open_service = nullptr;
    decltype(&QueryServiceConfigW) query_service_config = nullptr;
    decltype(&QueryServiceStatusEx) query_service_status = nullptr;
    decltype(&CloseServiceHandle) close_service = nullptr;
};

// Loaded once, from the system folder; the library stays loaded for the
// rest of the process.
const Advapi& advapi();

// An open registry key of the loaded library, closed on every path.
struct KeyCloser {
    void operator()(HKEY key) const { advapi().close_key(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;
