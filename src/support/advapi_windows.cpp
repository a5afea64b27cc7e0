#include "advapi_windows.h"

#include <algorithm>
#include <vector>

#include "windows_handles.h"

const Advapi& advapi() {
    static const Advapi functions = [] {
        Advapi f;
        HMODULE module = load_system_library(L"advapi32.dll");
        f.loaded = look_up_function(module, "RegOpenKeyExW", &f.open_key_w) &&
                   look_up_function(module, "RegQueryValueExW", &f.query_value_w) &&
                   look_up_function(module, "RegCloseKey", &f.close_key) &&
                   look_up_function(module, "RegEnumKeyExW", &f.enum_key_w) &&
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

namespace {

bool is_registry_text(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

std::optional<std::wstring> registry_text(HKEY key, const wchar_t* name, DWORD* text_type) {
    DWORD type = 0, size = 0;
    if (!advapi().loaded || advapi().query_value_w(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Another program may change the value between the size and the read;
    // a few tries settle it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!is_registry_text(type) || size == 0) return std::nullopt;
        // An odd byte count (a faulty installer's) rounded up to whole
        // characters, and room for a terminator the stored value may lack:
        // offered fewer bytes than it holds, the platform gives nothing.
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
        DWORD got = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        LONG status = advapi().query_value_w(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &got);
        if (status == ERROR_MORE_DATA) {
            size = got;
            continue;
        }
        if (status != ERROR_SUCCESS || !is_registry_text(type)) return std::nullopt;
        // Whole characters only: the half of one at an odd end is dropped.
        // The stored size may count a terminator, or more than the text.
        std::wstring text(buffer.data(), std::min<std::size_t>(got / sizeof(wchar_t), buffer.size() - 1));
        if (std::size_t end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
        if (text.empty()) return std::nullopt;
        if (text_type) *text_type = type;
        return text;
    }
    return std::nullopt;
}

UniqueKey open_machine_key(const wchar_t* path) {
    HKEY key = nullptr;
    if (!advapi().loaded ||
        advapi().open_key_w(HKEY_LOCAL_MACHINE, path, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return nullptr;
    return UniqueKey(key);
}
