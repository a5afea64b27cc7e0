#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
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
    // That manifest could redirect a DLL (manifest_resource.h): without it
    // the module's activation context finds no DLL the search would not.
    bool manifest_may_redirect = false;
    ImportTable imports;
    ExportTable exports;
};

// One function of an import that its file does not export outright: the
// place in the import's list and, when the file forwards it, where to,
// parsed once for the run. Anything else is missing there.
struct OpenImport {
    std::uint32_t symbol = 0;
    std::optional<ForwarderTarget> forward;
    std::string forward_key;  // forward->dll in lower case
};

// Every file the run looked at, by machine and path (in lower case): each is mapped
// once however many entries and importers reach it.
struct ModuleCache {
    std::map<std::string, ModuleFacts> modules;
    std::size_t mappings = 0;  // map_file calls made
    // For one importer's import of one DLL met in the file that answered it
    // (by the importer's facts, place in its table and that file's facts,
    // which stay where they are in `modules`): the places of the functions
    // the file does not export outright, the only ones a later closure has
    // to look at again, with their forwarders. It holds for the two files
    // alone, whatever the search that found them.
    std::map<std::tuple<const ModuleFacts*, std::size_t, const ModuleFacts*>, std::vector<OpenImport>>
        symbols_to_follow;
};

const ModuleFacts& module_facts(ModuleCache* cache, const ModulePort& port, const std::string& path,
                                std::uint16_t machine);
