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
    if (!facts->manifest) return;
    ContextManifests manifests = read_context_manifests(file, layout);
    facts->manifest_may_redirect = manifests.may_redirect;
    if (manifests.shared_key) facts->shared_context = std::move(*manifests.shared_key);
}

}  // namespace

// One path can name two files: the 32-bit program's System32 is SysWOW64.
std::string module_key(const std::string& path, std::uint16_t machine) {
    std::string key = machine_name(machine);
    key += '|';
    key += lower_ascii(path);
    return key;
}

const ModuleFacts& module_facts(ModuleCache* cache, const ModulePort& port, const std::string& path,
                                std::uint16_t machine) {
    std::string key = module_key(path, machine);
    auto found = cache->modules.find(key);
    if (found != cache->modules.end()) return found->second;
    ModuleFacts facts;
    ++cache->mappings;
    facts.readable = port.map_file(port.context, path, machine, read_facts, &facts);
    if (!facts.readable) facts = ModuleFacts{};
    return cache->modules.emplace(std::move(key), std::move(facts)).first->second;
}
