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

std::vector<ImportFollowed>& imports_followed(ModuleCache* cache, const ModuleFacts& importer) {
    std::vector<ImportFollowed>& followed = cache->imports_followed[&importer];
    if (followed.size() != importer.imports.modules.size()) {
        followed.resize(importer.imports.modules.size());
        for (std::size_t place = 0; place < followed.size(); ++place)
            followed[place].dll_key = lower_ascii(importer.imports.modules[place].dll);
    }
    return followed;
}

const std::vector<OpenImport>& open_imports(ImportFollowed* followed, const ImportedModule& imported,
                                            const ModuleFacts& file) {
    for (const auto& [answered_by, open] : followed->open_by_file)
        if (answered_by == &file) return open;
    std::vector<OpenImport> open;
    for (std::uint32_t s = 0; s < imported.symbols.size(); ++s) {
        ExportLookup lookup = find_export(file.exports, imported.symbols[s]);
        if (lookup.match == ExportMatch::found) continue;
        OpenImport item;
        item.symbol = s;
        if (lookup.match == ExportMatch::forwarded) item.forward = parse_forwarder(lookup.forwarder);
        if (item.forward) item.forward_key = lower_ascii(item.forward->dll);
        open.push_back(std::move(item));
    }
    followed->open_by_file.emplace_back(&file, std::move(open));
    return followed->open_by_file.back().second;
}
