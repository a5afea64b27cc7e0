// SetupAPI and cfgmgr32.dll behind DevicePort.
#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "../support/advapi_windows.h"
#include "../support/windows_handles.h"
#include "../text/environment.h"
#include "device_port_windows.h"
#include "device_queries.h"
#include "driver_package_windows.h"
#include "setup_api_windows.h"

namespace {

using RelationFunction = CONFIGRET(WINAPI*)(PDEVINST, DEVINST, ULONG);
using StatusFunction = CONFIGRET(WINAPI*)(PULONG, PULONG, DEVINST, ULONG);

// The relation functions of cfgmgr32.dll, looked up once on the first
// relation query; the library stays loaded for the rest of the process. Each
// may be missing (the library too), and is checked before every use.
struct ConfigManager {
    RelationFunction get_parent = nullptr;
    RelationFunction get_child = nullptr;
    RelationFunction get_sibling = nullptr;
    StatusFunction get_status = nullptr;
};

template <typename Function = RelationFunction>
Function lookup(HMODULE module, const char* name) {
    return platform_function<Function>(module, name);
}

const ConfigManager& config_manager() {
    static const ConfigManager functions = [] {
        ConfigManager found;
        if (HMODULE module = LoadLibraryA("cfgmgr32.dll")) {
            found.get_parent = lookup(module, "CM_Get_Parent");
            found.get_child = lookup(module, "CM_Get_Child");
            found.get_sibling = lookup(module, "CM_Get_Sibling");
            found.get_status = lookup<StatusFunction>(module, "CM_Get_DevNode_Status");
        }
        return found;
    }();
    return functions;
}

// No device instance handle has this value; a relation call that reports
// success but leaves it in place (Wine's CM_Get_Child does) named nothing.
constexpr DEVINST UNWRITTEN = 0xFFFFFFFFu;

bool related_device(RelationFunction function, std::uint32_t dev_inst, std::uint32_t* out) {
    if (!function) return false;
    DEVINST other = UNWRITTEN;
    if (function(&other, dev_inst, 0) != CR_SUCCESS || other == UNWRITTEN) return false;
    *out = other;
    return true;
}

DeviceSet open_set() {
    auto get_class_devs = setup_api().get_class_devs;
    if (!get_class_devs) return nullptr;
    HDEVINFO set = get_class_devs(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    return set == INVALID_HANDLE_VALUE ? nullptr : set;
}

// A set was opened, so the function that closes it was found too.
void close_set(DeviceSet set) { setup_api().destroy_device_info_list(set); }

bool enumerate(DeviceSet set, std::int32_t member, DeviceRecord* out) {
    SP_DEVINFO_DATA data;
    if (!enumerate_data(set, member, &data)) return false;
    out->member = member;
    out->dev_inst = data.DevInst;
    return true;
}

// The wide form: the 8-bit one hands texts over in the code page, with
// best-fit look-alikes for characters it lacks.
bool read_property(DeviceSet set, const DeviceRecord& device, std::uint32_t property, void* buffer,
                   std::uint32_t size, std::uint32_t* required, std::uint32_t* error) {
    auto get_property = setup_api().get_registry_property;
    SP_DEVINFO_DATA data;
    if (!get_property || !enumerate_data(set, device.member, &data)) {
        *error = ERROR_NO_MORE_ITEMS;
        return false;
    }
    DWORD needed = 0, type = 0;
    if (get_property(set, &data, property, &type, static_cast<BYTE*>(buffer), size, &needed)) {
        // A text stored with an odd byte count ends at its last whole
        // character: the odd byte goes, and the unit it began is the
        // terminator (the caller's buffer holds zeros past the value).
        bool text = type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
        if (text && needed % 2 == 1 && needed <= size) static_cast<BYTE*>(buffer)[needed - 1] = 0;
        return true;
    }
    *error = GetLastError();
    *required = needed;
    return false;
}


bool related(Relation relation, std::uint32_t dev_inst, std::uint32_t* out) {
    switch (relation) {
        case Relation::parent: return call_cm_get_parent(out, dev_inst, 0);
        case Relation::child: return call_cm_get_child(out, dev_inst, 0);
        case Relation::sibling: return call_cm_get_sibling(out, dev_inst, 0);
    }
    return false;
}

}  // namespace

bool enumerate_data(DeviceSet set, std::int32_t member, SP_DEVINFO_DATA* data) {
    auto enum_device_info = setup_api().enum_device_info;
    if (member < 0 || !enum_device_info) return false;
    *data = SP_DEVINFO_DATA{};
    data->cbSize = sizeof *data;
    return enum_device_info(set, static_cast<DWORD>(member), data) != FALSE;
}

bool call_cm_get_parent(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t) {
    return related_device(config_manager().get_parent, devinst, out_devinst);
}

bool call_cm_get_child(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t) {
    return related_device(config_manager().get_child, devinst, out_devinst);
}

bool call_cm_get_sibling(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t) {
    return related_device(config_manager().get_sibling, devinst, out_devinst);
}

namespace {

bool node_status(std::uint32_t dev_inst, std::uint32_t* status, std::uint32_t* problem) {
    StatusFunction get_status = config_manager().get_status;
    if (!get_status) return false;
    // Wine's CM_Get_DevNode_Status reports success and writes neither value:
    // flags left as they were are no status.
    ULONG flags = UNWRITTEN, number = 0;
    if (get_status(&flags, &number, dev_inst, 0) != CR_SUCCESS || flags == UNWRITTEN) return false;
    *status = flags;
    *problem = number;
    return true;
}

// The ImagePath of a service's key, expanded; "" when there is none.
std::wstring image_path_of(const WideChar* service) {
    std::wstring key = L"SYSTEM\\CurrentControlSet\\Services\\" + std::wstring(service);
    const Advapi& api = advapi();
    HKEY handle = nullptr;
    if (!api.loaded || api.open_key_w(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS)
        return {};
    UniqueKey owned(handle);
    DWORD type = 0;
    std::optional<std::wstring> value = registry_text(handle, L"ImagePath", &type);
    if (!value) return {};
    if (type == REG_EXPAND_SZ) return expand_environment(*value).value_or(*value);
    return *value;
}

WideText service_binary(const WideChar* service) {
    wchar_t windows[MAX_PATH + 1] = {};
    UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n == 0 || n > MAX_PATH) return {};
    return service_binary_path(image_path_of(service), windows);
}

// SetupAPI's own copy of the ID: it needs no cfgmgr32.dll, and it names
// the member of the set that the report walks.
bool instance_id(DeviceSet set, const DeviceRecord& device, WideText* text) {
    auto get_instance_id = setup_api().get_instance_id;
    SP_DEVINFO_DATA data;
    if (!get_instance_id || !enumerate_data(set, device.member, &data)) return false;
    DWORD needed = 0;
    WideText id(MAX_DEVICE_ID_LEN + 1, L'\0');
    if (!get_instance_id(set, &data, id.data(), static_cast<DWORD>(id.size()), &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= id.size()) return false;
        id.assign(needed + 1, L'\0');
        if (!get_instance_id(set, &data, id.data(), static_cast<DWORD>(id.size()), &needed)) return false;
    }
    *text = id.c_str();
    return true;
}

}  // namespace

const DevicePort& real_device_port() {
    static const DevicePort port{open_set,        close_set,        enumerate,           read_property,
                                 related,         node_status,      service_binary,      nullptr,
                                 driver_property, driver_key_value, query_service_state, instance_id};
    return port;
}
