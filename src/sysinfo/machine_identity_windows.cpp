#include <windows.h>

#include "../support/advapi_windows.h"
#include "machine_identity.h"

void gather_machine_identity(MachineIdentity* identity) {
    if (identity->name_shown) {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
        DWORD size = sizeof name / sizeof name[0];
        if (GetComputerNameExW(ComputerNameNetBIOS, name, &size) && size > 0)
            identity->computer_name = WideText(name, name + size);
    }
    // Read from the 64-bit view by both programs: the 32-bit view has no
    // copy of its own on every system.
    UniqueKey key = open_machine_key(L"SOFTWARE\\Microsoft\\Cryptography");
    if (!key) return;
    if (std::optional<std::wstring> id = registry_text(key.get(), L"MachineGuid"))
        identity->machine_id = WideText(id->begin(), id->end());
}
