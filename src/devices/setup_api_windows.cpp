#include "setup_api_windows.h"

#include "../support/windows_handles.h"

const SetupApi& setup_api() {
    static const SetupApi functions = [] {
        SetupApi found;
        if (HMODULE module = LoadLibraryA("setupapi.dll")) {
            look_up_function(module, "SetupDiGetClassDevsA", &found.get_class_devs);
            look_up_function(module, "SetupDiDestroyDeviceInfoList", &found.destroy_device_info_list);
            look_up_function(module, "SetupDiEnumDeviceInfo", &found.enum_device_info);
            look_up_function(module, "SetupDiGetDeviceRegistryPropertyW", &found.get_registry_property);
            look_up_function(module, "SetupDiOpenDevRegKey", &found.open_dev_reg_key);
            look_up_function(module, "SetupDiGetDevicePropertyW", &found.get_device_property);
            look_up_function(module, "SetupDiGetDeviceInstanceIdW", &found.get_instance_id);
        }
        return found;
    }();
    return functions;
}
