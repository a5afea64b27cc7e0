// SetupAPI and cfgmgr32.dll behind DevicePort.
#include <windows.h>
#include <cfgmgr32.h>
#include <setupapi.h>

#include "device_port_windows.h"

namespace {

using RelationFunction = CONFIGRET(WINAPI*)(PDEVINST, DEVINST, ULONG);

// The relation functions of cfgmgr32.dll, looked up once on the first
// relation query; the library stays loaded for the rest of the process. Each
// may be missing (the library too), and is checked before every use.
struct ConfigManager {
    RelationFunction get_parent = nullptr;
    RelationFunction get_child = nullptr;
    RelationFunction get_sibling = nullptr;
};

RelationFunction lookup(HMODULE module, const char* name) {
    return reinterpret_cast<RelationFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const ConfigManager& config_manager() {
    static const ConfigManager functions = [] {
        ConfigManager found;
        if (HMODULE module = LoadLibraryA("cfgmgr32.dll")) {
            found.get_parent = lookup(module, "CM_Get_Parent");
            found.get_child = lookup(module, "CM_Get_Child");
            found.get_sibling = lookup(module, "CM_Get_Sibling");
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
    HDEVINFO set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES);
    return set == INVALID_HANDLE_VALUE ? nullptr : set;
}

void close_set(DeviceSet set) { SetupDiDestroyDeviceInfoList(set); }

bool enumerate_data(DeviceSet set, std::int32_t member, SP_DEVINFO_DATA* data) {
    if (member < 0) return false;
    *data = SP_DEVINFO_DATA{};
    data->cbSize = sizeof *data;
    return SetupDiEnumDeviceInfo(set, static_cast<DWORD>(member), data) != FALSE;
}

bool enumerate(DeviceSet set, std::int32_t member, DeviceRecord* out) {
    SP_DEVINFO_DATA data;
    if (!enumerate_data(set, member, &data)) return false;
    out->member = member;
    out->dev_inst = data.DevInst;
    return true;
}

bool read_property(DeviceSet set, const DeviceRecord& device, std::uint32_t property, void* buffer, std::uint32_t size,
                   std::uint32_t* required, std::uint32_t* error) {
    SP_DEVINFO_DATA data;
    if (!enumerate_data(set, device.member, &data)) {
        *error = ERROR_NO_MORE_ITEMS;
        return false;
    }
    DWORD needed = 0;
    if (SetupDiGetDeviceRegistryPropertyA(set, &data, property, nullptr, static_cast<BYTE*>(buffer), size, &needed))
        return true;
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

bool call_cm_get_parent(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t) {
    return related_device(config_manager().get_parent, devinst, out_devinst);
}

bool call_cm_get_child(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t) {
    return related_device(config_manager().get_child, devinst, out_devinst);
}

bool call_cm_get_sibling(std::uint32_t* out_devinst, std::uint32_t devinst, std::uint32_t) {
    return related_device(config_manager().get_sibling, devinst, out_devinst);
}

const DevicePort& real_device_port() {
    static const DevicePort port{open_set, close_set, enumerate, read_property, related};
    return port;
}
