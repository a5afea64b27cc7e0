#include "advapi_windows.h"

#include "windows_handles.h"

const Advapi& advapi() {
    static const Advapi functions = [] {
        Advapi f;
        HMODULE module = load_system_library(L"advapi32.dll");
        f.loaded = look_up_function(module, "RegOpenKeyExA", &f.open_key_a) &&
                   look_up_function(module, "RegOpenKeyExW", &f.open_key_w) &&
                   look_up_function(module, "RegQueryValueExA", &f.query_value_a) &&
                   look_up_function(module, "RegQueryValueExW", &f.query_value_w) &&
                   look_up_function(module, "RegCloseKey", &f.close_key) &&
                   look_up_function(module, "OpenSCManagerA", &f.open_service_manager) &&
                   look_up_function(module, "OpenServiceA", &f.open_service) &&
                   look_up_function(module, "QueryServiceConfigW", &f.query_service_config) &&
                   look_up_function(module, "QueryServiceStatusEx", &f.query_service_status) &&
                   look_up_function(module, "CloseServiceHandle", &f.close_service);
        return f;
    }();
    return functions;
}
