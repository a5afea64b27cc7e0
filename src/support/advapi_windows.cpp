#include "advapi_windows.h"

#include <vector>

#include "windows_handles.h"

const Advapi& advapi() {
    static const Advapi functions = [] {
        Advapi f;
        HMODULE module = load_system_library(L"advapi32.dll");
        f.loaded = look_up_function(module, "RegOpenKeyExW", &f.open_key_w) &&
                   look_up_function(module, "RegQueryValueExW", &f.query_value_w) &&
                   look_up_function(module, "RegCloseKey", &f.close_key) &&
                   look_up_function(module, "OpenSCManagerW", &f.open_service_manager) &&
                   look_up_function(module, "OpenServiceW", &f.open_service) &&
                   look_up_function(module, "QueryServiceConfigW", &f.query_service_config) &&
                   look_up_function(module, "QueryServiceStatusEx", &f.query_service_status) &&
                   look_up_function(module, "CloseServiceHandle", &f.close_service) &&
                   look_up_function(module, "OpenProcessToken", &f.open_process_token) &&
                   look_up_function(module, "GetUserNameW", &f.get_user_name);
        return f;
    }();
    return functions;
}

std::optional<std::wstring> registry_text(HKEY key, const wchar_t* name, DWORD* text_type) {
    DWORD type = 0, size = 0;
    if (!advapi().loaded || advapi().query_value_w(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0) return std::nullopt;
    // Room for a terminator the stored value may lack.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
    if (advapi().query_value_w(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    // The stored size may count a terminator, or more than the text.
    std::wstring text(buffer.data(), got / sizeof(wchar_t));
    if (std::size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
    if (text.empty()) return std::nullopt;
    if (text_type) *text_type = type;
    return text;
}

UniqueKey open_machine_key(const wchar_t* path) {
    HKEY key = nullptr;
    if (!advapi().loaded ||
        advapi().open_key_w(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(key);
}
