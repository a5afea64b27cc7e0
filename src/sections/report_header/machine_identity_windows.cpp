#include <windows.h>

#include "../../support/advapi_windows.h"
#include "../../support/platform_text_windows.h"
#include "machine_identity.h"

void gather_machine_identity(MachineIdentity* identity) {
    if (identity->name_shown) {
        std::wstring name = computer_name(ComputerNameNetBIOS);
        if (!name.empty()) identity->computer_name = WideText(name.begin(), name.end());
    }
    // Read from the 64-bit view by both programs: the 32-bit view has no
    // copy of its own on every system.
    UniqueKey key = open_machine_key(L"SOFTWARE\\Microsoft\\Cryptography");
    if (!key) return;
    if (std::optional<std::wstring> id = registry_text(key.get(), L"MachineGuid"))
        identity->machine_id = WideText(id->begin(), id->end());
}
