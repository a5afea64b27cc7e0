#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../files/module_info_record.h"
#include "api_set_map.h"

// What the dependency resolver asks of the platform: one plain record of
// functions, filled with the real ones by platform_module_port()
// (module_port_windows.h) and with a folder tree of their own by the tests.
// Paths are UTF-8, with '\' between folders; `machine` is the machine of
// the program whose loader is imitated, which decides how a path is read
// (a 32-bit program under WoW64 sees SysWOW64 as its system folder).

struct ModuleSearchFolders {
    std::string system;   // empty when the system has none for that machine
    std::string windows;
    std::string current;
    std::vector<std::string> path;  // PATH's folders, in order
};

// Called with a file's bytes, valid during the call only.
using FileBytesUse = void (*)(void* use_context, PeFile file);

struct ModulePort {
    void* context = nullptr;
    bool (*file_exists)(void* context, const std::string& path, std::uint16_t machine) = nullptr;
    // False when the file cannot be opened or read whole.
    bool (*map_file)(void* context, const std::string& path, std::uint16_t machine, FileBytesUse use,
                     void* use_context) = nullptr;
    // The full path of a known DLL of that name, or empty.
    std::string (*known_dll)(void* context, const std::string& name, std::uint16_t machine) = nullptr;
    ModuleSearchFolders (*folders)(void* context, std::uint16_t machine) = nullptr;
    // The file the importer's side-by-side manifest names for the DLL, or
    // empty. May be null: then no DLL is found that way. `shared_context`:
    // the importer's ModuleFacts::shared_context; importers of one folder
    // and machine with the same one (not empty) get the same answers.
    std::string (*side_by_side)(void* context, const std::string& importer, const std::string& shared_context,
                                const std::string& dll, std::uint16_t machine) = nullptr;
    // The schema API set names resolve through; null: none.
    const ApiSetMap* api_sets = nullptr;
    // Wine's loader passes over a DLL of the other machine and searches on;
    // Windows' stops there and fails the start (STATUS_INVALID_IMAGE_FORMAT).
    bool skip_other_machine = true;
};
