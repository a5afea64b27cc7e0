// Device properties, the driver's registry key and the service manager.
#include <windows.h>
#include <devpropdef.h>
#include <setupapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "../support/advapi_windows.h"
#include "device_port_windows.h"
#include "driver_package_windows.h"
#include "setup_api_windows.h"

namespace {

constexpr GUID DRIVER_KEYS = {0xa8b865dd, 0x2e3d, 0x4094, {0xad, 0x97, 0xe5, 0x93, 0xa7, 0x0c, 0x75, 0xd6}};
constexpr GUID DEVICE_KEYS = {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}};

DEVPROPKEY property_key(DriverField field) {
    switch (field) {
        case DriverField::date: return {DRIVER_KEYS, 2};
        case DriverField::version: return {DRIVER_KEYS, 3};
        case DriverField::inf_path: return {DRIVER_KEYS, 5};
        case DriverField::matching_id: return {DRIVER_KEYS, 8};
        case DriverField::provider: return {DRIVER_KEYS, 9};
        case DriverField::setup_class: return {DEVICE_KEYS, 9};
    }
    return {DRIVER_KEYS, 0};
}

struct ServiceCloser {
    void operator()(SC_HANDLE handle) const { advapi().close_service(handle); }
};
using OwnedService = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, ServiceCloser>;

}  // namespace

bool driver_property(DeviceSet set, const DeviceRecord& device, DriverField field, WideText* text,
                     std::uint64_t* ticks) {
    GetDeviceProperty get = setup_api().get_device_property;
    SP_DEVINFO_DATA data;
    if (!get || !enumerate_data(set, device.member, &data)) return false;
    DEVPROPKEY key = property_key(field);
    DEVPROPTYPE type = 0;
    DWORD size = 0;
    get(set, &data, &key, &type, nullptr, 0, &size, 0);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return false;
    std::vector<WCHAR> buffer(size / sizeof(WCHAR) + 1, L'\0');
    if (!get(set, &data, &key, &type, reinterpret_cast<BYTE*>(buffer.data()), size, &size, 0)) return false;
    if (type == DEVPROP_TYPE_FILETIME && size == sizeof(FILETIME)) {
        FILETIME time;
        std::memcpy(&time, buffer.data(), sizeof time);
        *ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return true;
    }
    if (type != DEVPROP_TYPE_STRING) return false;
    // Whole characters up to the terminator: an odd byte count, or a value
    // stored without its terminator, ends at its last whole character.
    *text = WideText(buffer.data(), size / sizeof(WCHAR));
    if (std::size_t end = text->find(L'\0'); end != WideText::npos) text->resize(end);
    return true;
}

bool driver_key_value(DeviceSet set, const DeviceRecord& device, const char* name, WideText* text) {
    SP_DEVINFO_DATA data;
    auto open_dev_reg_key = setup_api().open_dev_reg_key;
    if (!open_dev_reg_key || !advapi().loaded || !enumerate_data(set, device.member, &data)) return false;
    HKEY key = open_dev_reg_key(set, &data, DICS_FLAG_GLOBAL, 0, DIREG_DRV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE || key == nullptr) return false;
    UniqueKey owned(key);
    std::wstring wide_name(name, name + std::strlen(name));  // an ASCII name
    std::optional<std::wstring> value = registry_text(key, wide_name.c_str());
    if (!value) return false;
    *text = *value;
    return true;
}

ServiceState query_service_state(const WideChar* service) {
    ServiceState state;
    const Advapi& api = advapi();
    if (!api.loaded) return state;
    OwnedService manager(api.open_service_manager(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return state;
    OwnedService handle(api.open_service(manager.get(), service, SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS));
    if (!handle) return state;
    DWORD needed = 0;
    if (!api.query_service_config(handle.get(), nullptr, 0, &needed) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        // The record is followed by its texts; 8-byte units keep it aligned.
        std::vector<std::uint64_t> buffer(needed / 8 + 1);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        if (api.query_service_config(handle.get(), config, static_cast<DWORD>(buffer.size() * 8), &needed))
            state.start_type = config->dwStartType;
    }
    SERVICE_STATUS_PROCESS status{};
    DWORD got = 0;
    if (api.query_service_status(handle.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status,
                             &got))
        state.current_state = status.dwCurrentState;
    return state;
}
