#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "export_table.h"
#include "import_table.h"
#include "module_port.h"

// What one file holds for the resolver, read from one mapping of it.
struct ModuleFacts {
    bool readable = false;  // opened and read whole
    bool image = false;     // a PE image whose headers could be read
    std::uint16_t machine = 0;
    ImportTable imports;
    ExportTable exports;
};

// Every file the run looked at, by machine and path (in lower case): each is mapped
// once however many entries and importers reach it.
struct ModuleCache {
    std::map<std::string, ModuleFacts> modules;
    std::size_t mappings = 0;  // map_file calls made
};

const ModuleFacts& module_facts(ModuleCache* cache, const ModulePort& port, const std::string& path,
                                std::uint16_t machine);
