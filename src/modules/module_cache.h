#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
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
    // When it may: the text its context's DLL answers can be shared by with
    // other modules of its folder and machine (manifest_resource.h); empty
    // when the context is its own.
    std::string shared_context;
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
    // The file last found to export the forwarder's function outright: a
    // closure that resolves forward_key to it has nothing more to check.
    mutable const ModuleFacts* forward_found_in = nullptr;
};

// One import of an importer's table (by place), as the run has met it: its
// DLL name in lower case and, for each file that answered it (whose facts
// stay where they are in the cache), the functions that file does not
// export outright, the only ones a later closure has to look at again. They
// hold for the two files alone, whatever the search that found them.
struct ImportFollowed {
    std::string dll_key;
    std::vector<std::pair<const ModuleFacts*, std::vector<OpenImport>>> open_by_file;
};

// Every file the run looked at, by machine and path (in lower case): each is mapped
// once however many entries and importers reach it.
struct ModuleCache {
    std::unordered_map<std::string, ModuleFacts> modules;
    std::size_t mappings = 0;  // map_file calls made
    // Each importer's imports (ImportFollowed), by the importer's facts.
    std::unordered_map<const ModuleFacts*, std::vector<ImportFollowed>> imports_followed;
};

// The key of a file in ModuleCache::modules.
std::string module_key(const std::string& path, std::uint16_t machine);

const ModuleFacts& module_facts(ModuleCache* cache, const ModulePort& port, const std::string& path,
                                std::uint16_t machine);

// The importer's imports as the run has met them, made on its first visit.
std::vector<ImportFollowed>& imports_followed(ModuleCache* cache, const ModuleFacts& importer);

// The functions of an import that `file` does not export outright, worked
// out once per pair of files in the run.
const std::vector<OpenImport>& open_imports(ImportFollowed* followed, const ImportedModule& imported,
                                            const ModuleFacts& file);
