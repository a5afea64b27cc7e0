/*
 * Reads the programs listed under the Uninstall registry key, in a fixed order: the machine's
 * 64-bit view (only when told the system is 64-bit), then its 32-bit or only view, then the
 * current user's key. The values of each subkey become an UninstallEntry. listed_program then
 * decides whether that entry yields an InstalledProgram tagged with its source.
 */
#include "installed_programs_windows.h"

#include <windows.h>

#include "../../support/advapi_windows.h"

namespace {

constexpr const wchar_t* UNINSTALL_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// True only when the value exists, fits the four-byte buffer, is a REG_DWORD and equals 1; a
// missing, wrongly typed or larger value reads as false.
bool dword_is_one(HKEY key, const wchar_t* name) {
    DWORD type = 0, value = 0, size = sizeof value;
    return advapi().query_value_w(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && value == 1;
}

UninstallEntry read_uninstall_entry(HKEY key) {
    UninstallEntry entry;
    entry.name = registry_text(key, L"DisplayName");
    entry.version = registry_text(key, L"DisplayVersion");
    entry.publisher = registry_text(key, L"Publisher");
    entry.install_date = registry_text(key, L"InstallDate");
    entry.folder = registry_text(key, L"InstallLocation");
    entry.system_component = dword_is_one(key, L"SystemComponent");
    return entry;
}

// Every subkey of one uninstall key that names a listed program. A key
// that vanishes or cannot be read meanwhile is passed over.
void read_uninstall_key(HKEY root, REGSAM view, ProgramSource source, std::vector<InstalledProgram>* programs) {
    HKEY opened = nullptr;
    if (advapi().open_key_w(root, UNINSTALL_KEY, 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return;
    UniqueKey uninstall(opened);
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];  // the longest key name the registry allows, and its terminator
        DWORD length = 256;
        LONG status = advapi().enum_key_w(uninstall.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        // A subkey name too long for the buffer is skipped; the index still advances, so the walk
        // goes on with the next subkey.
        if (status == ERROR_MORE_DATA) continue;
        // Any other failure, including the end of the subkeys, ends the walk.
        if (status != ERROR_SUCCESS) break;
        HKEY sub = nullptr;
        if (advapi().open_key_w(uninstall.get(), name, 0, KEY_QUERY_VALUE | view, &sub) != ERROR_SUCCESS) continue;
        UniqueKey entry_key(sub);
        if (std::optional<InstalledProgram> p = listed_program(read_uninstall_entry(sub), source))
            programs->push_back(std::move(*p));
    }
}

}  // namespace

std::vector<InstalledProgram> gather_installed_programs(bool system_is_64_bit) {
    std::vector<InstalledProgram> programs;
    if (!advapi().loaded) return programs;
    // On a 32-bit system the one view is the 32-bit one.
    if (system_is_64_bit) read_uninstall_key(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, ProgramSource::machine_64, &programs);
    // A view of 0 leaves the registry's default view in place.
    REGSAM view_32 = system_is_64_bit ? KEY_WOW64_32KEY : 0;
    read_uninstall_key(HKEY_LOCAL_MACHINE, view_32, ProgramSource::machine_32, &programs);
    read_uninstall_key(HKEY_CURRENT_USER, 0, ProgramSource::user, &programs);
    return programs;
}
