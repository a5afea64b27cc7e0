#include "module_cache.h"

#include "manifest_resource.h"
#include "module_names.h"
#include "pe_layout.h"

namespace {

void read_facts(void* use_context, PeFile file) {
    auto* facts = static_cast<ModuleFacts*>(use_context);
    facts->imports = read_import_table(file);
    facts->exports = read_export_table(file);
    facts->image = facts->imports.image;
    facts->machine = facts->imports.machine;
    PeLayout layout;
    facts->manifest = read_pe_layout(file, &layout) && has_manifest_resource(file, layout);
    facts->manifest_may_redirect = facts->manifest && manifest_may_redirect_dlls(file, layout);
}

}  // namespace

const ModuleFacts& module_facts(ModuleCache* cache, const ModulePort& port, const std::string& path,
                                std::uint16_t machine) {
    // One path can name two files: the 32-bit program's System32 is SysWOW64.
    std::string key = machine_name(machine) + "|" + lower_ascii(path);
    auto found = cache->modules.find(key);
    if (found != cache->modules.end()) return found->second;
    ModuleFacts facts;
    ++cache->mappings;
    facts.readable = port.map_file(port.context, path, machine, read_facts, &facts);
    if (!facts.readable) facts = ModuleFacts{};
    return cache->modules.emplace(key, std::move(facts)).first->second;
}
