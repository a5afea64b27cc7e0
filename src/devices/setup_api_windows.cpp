#include "setup_api_windows.h"

#include "../support/windows_handles.h"

namespace {

template <typename Function>
void look_up(HMODULE module, const char* name, Function* function) {
    *function = platform_function<Function>(module, name);
}

}  // namespace

const SetupApi& setup_api() {
    static const SetupApi functions = [] {
        SetupApi found;
        if (HMODULE module = LoadLibraryA("setupapi.dll")) {
            look_up(module, "SetupDiGetClassDevsA", &found.get_class_devs);
            look_up(module, "SetupDiDestroyDeviceInfoList", &found.destroy_device_info_list);
            look_up(module, "SetupDiEnumDeviceInfo", &found.enum_device_info);
            look_up(module, "SetupDiGetDeviceRegistryPropertyA", &found.get_registry_property);
            look_up(module, "SetupDiGetDeviceRegistryPropertyW", &found.get_registry_property_wide);
            look_up(module, "SetupDiOpenDevRegKey", &found.open_dev_reg_key);
            look_up(module, "SetupDiGetDevicePropertyW", &found.get_device_property);
        }
        return found;
    }();
    return functions;
}
