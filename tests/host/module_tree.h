#pragma once

// A folder tree of the tests' own behind the dependency resolver's port:
// files by path (any case), the system's folders, PATH and known DLLs,
// and a count of the mappings each file got.
#include <map>
#include <string>
#include <vector>

#include "modules/module_names.h"
#include "modules/module_port.h"

struct ModuleTree {
    std::map<std::string, std::string> files;  // lower-case path -> bytes
    std::map<std::string, int> mappings;       // lower-case path -> map_file calls
    ModuleSearchFolders folders{"C:\\Windows\\System32", "C:\\Windows", "C:\\work", {}};
    std::vector<std::string> known;  // lower-case names
    ApiSetMap api_sets;

    void put(const std::string& path, const std::string& bytes) { files[lower_ascii(path)] = bytes; }

    ModulePort port(bool skip_other_machine = true) {
        ModulePort p;
        p.context = this;
        p.file_exists = [](void* c, const std::string& path, std::uint16_t) {
            return static_cast<ModuleTree*>(c)->files.count(lower_ascii(path)) != 0;
        };
        p.map_file = [](void* c, const std::string& path, std::uint16_t, FileBytesUse use, void* use_context) {
            auto* tree = static_cast<ModuleTree*>(c);
            auto it = tree->files.find(lower_ascii(path));
            if (it == tree->files.end()) return false;
            ++tree->mappings[it->first];
            use(use_context, PeFile{reinterpret_cast<const std::uint8_t*>(it->second.data()), it->second.size()});
            return true;
        };
        p.known_dll = [](void* c, const std::string& name, std::uint16_t) {
            auto* tree = static_cast<ModuleTree*>(c);
            for (const std::string& known : tree->known)
                if (known == lower_ascii(name)) return tree->folders.system + "\\" + name;
            return std::string();
        };
        p.folders = [](void* c, std::uint16_t) { return static_cast<ModuleTree*>(c)->folders; };
        p.api_sets = &api_sets;
        p.skip_other_machine = skip_other_machine;
        return p;
    }
};
