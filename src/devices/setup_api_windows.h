#pragma once

// SetupAPI's device functions, looked up on their first use: setupapi.dll,
// and all it loads, is then loaded only by runs that read devices. Any
// pointer may be null (the library too) and is checked before each call.
#include <windows.h>
#include <devpropdef.h>
#include <setupapi.h>

// SetupDiGetDevicePropertyW came with Vista.
using GetDeviceProperty = BOOL(WINAPI*)(HDEVINFO, PSP_DEVINFO_DATA, const DEVPROPKEY*, DEVPROPTYPE*, PBYTE, DWORD,
                                        PDWORD, DWORD);

struct SetupApi {
    decltype(&SetupDiGetClassDevsA) get_class_devs = nullptr;
    decltype(&SetupDiDestroyDeviceInfoList) destroy_device_info_list = nullptr;
    decltype(&SetupDiEnumDeviceInfo) enum_device_info = nullptr;
    decltype(&SetupDiGetDeviceRegistryPropertyW) get_registry_property = nullptr;
    decltype(&SetupDiOpenDevRegKey) open_dev_reg_key = nullptr;
    GetDeviceProperty get_device_property = nullptr;
    decltype(&SetupDiGetDeviceInstanceIdW) get_instance_id = nullptr;
};

// Loaded once; the library stays loaded for the rest of the process.
const SetupApi& setup_api();
