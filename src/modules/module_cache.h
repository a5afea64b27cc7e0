#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "export_table.h"
#include "import_table.h"
#include "module_port.h"

// What one file holds for the resolver, read from one mapping of it.
struct ModuleFacts {
    bool readable = false;  // opened and read whole
    bool image = false;     // a PE image whose headers could be read
    std::uint16_t machine = 0;
    bool manifest = false;  // has a manifest resource of its own
    ImportTable imports;
    ExportTable exports;
};

// Every file the run looked at, by machine and path (in lower case): each is mapped
// once however many entries and importers reach it.
struct ModuleCache {
    std::map<std::string, ModuleFacts> modules;
    std::size_t mappings = 0;  // map_file calls made
    // For one importer's import of one DLL met in the file that answered it
    // (by machine, importer, place in its table and that file): the places
    // of the functions the file does not export outright, the only ones a
    // later closure has to look at again. It holds for the two files alone,
    // whatever the search that found them.
    std::map<std::string, std::vector<std::uint32_t>> symbols_to_follow;
};

const ModuleFacts& module_facts(ModuleCache* cache, const ModulePort& port, const std::string& path,
                                std::uint16_t machine);
