#include "dependency_closure.h"

#include <unordered_map>
#include <optional>

#include "api_set_map.h"
#include "export_table.h"
#include "module_names.h"
#include "pe_layout.h"

namespace {

// A forwarder may lead to another; past this many the chain is a loop.
constexpr int MAX_FORWARDS = 16;

// A function as a forwarder names it: "#12" for an ordinal. Appended, not
// built with operator+, which GCC 12 warns about wrongly once inlined.
std::string symbol_text(const ImportedSymbol& symbol) {
    if (!symbol.by_ordinal) return symbol.name;
    std::string text(1, '#');
    text.append(std::to_string(symbol.ordinal));
    return text;
}

struct Resolver {
    const ModulePort& port;
    ModuleCache* cache;
    DependencyClosure* out;
    ModuleSearchFolders folders;
    std::string application_folder;
    std::unordered_map<std::string, std::size_t> loaded;  // lower-case DLL name -> module
    // The folders of the search, in the loader's order.
    std::vector<std::pair<const std::string*, FoundBy>> search_order;

    const ModuleFacts& facts(const std::string& path) { return module_facts(cache, port, path, out->machine); }
    // The entry was read as its path stands, before its machine was known.
    // Kept by module: the cache's entries stay where they are.
    std::vector<const ModuleFacts*> facts_by_module;
    const ModuleFacts& facts_of(std::size_t index) {
        if (index < facts_by_module.size() && facts_by_module[index]) return *facts_by_module[index];
        if (facts_by_module.size() <= index) facts_by_module.resize(index + 1, nullptr);
        const ModuleFacts& facts = module_facts(cache, port, out->modules[index].path, index == 0 ? 0 : out->machine);
        facts_by_module[index] = &facts;
        return facts;
    }

    void add_missing(MissingImport missing) { out->missing.push_back(std::move(missing)); }

    std::size_t add_module(ResolvedModule module) {
        out->modules.push_back(std::move(module));
        return out->modules.size() - 1;
    }

    void set_search_order() {
        search_order = {{&application_folder, FoundBy::application_folder},
                        {&folders.system, FoundBy::system_folder},
                        {&folders.windows, FoundBy::windows_folder},
                        {&folders.current, FoundBy::current_folder}};
        for (const std::string& folder : folders.path) search_order.emplace_back(&folder, FoundBy::path_folder);
    }

    // The module a DLL name (`key`: in lower case) resolves to for an
    // importer, once per name.
    std::optional<std::size_t> resolve(const std::string& dll, const std::string& key, std::size_t importer,
                                       bool delay) {
        if (auto it = loaded.find(key); it != loaded.end()) return it->second;
        MissingImport missing;
        ResolvedModule module;
        module.name = dll;
        module.delay = delay;
        module.first_importer = out->modules[importer].path;
        // Filled in only for a DLL that is not found.
        auto add_missing_dll = [&] {
            missing.importer = module.first_importer;
            missing.dll = dll;
            missing.delay = delay;
            add_missing(std::move(missing));
        };
        std::string name = dll;
        if (port.api_sets && is_api_set_name(dll)) {
            std::string host;
            ApiSetResolution r = resolve_api_set(*port.api_sets, dll, file_name_of(module.first_importer), &host);
            if (r == ApiSetResolution::no_host) {
                missing.kind = MissingKind::api_set_without_host;
                add_missing_dll();
                return std::nullopt;
            }
            if (r == ApiSetResolution::resolved) {
                if (auto it = loaded.find(lower_ascii(host)); it != loaded.end()) return loaded[key] = it->second;
                module.api_set = dll;
                module.name = name = host;
            }
        }
        std::optional<std::size_t> found = locate(name, importer, module, missing);
        if (!found) {
            add_missing_dll();
            return std::nullopt;
        }
        loaded[key] = *found;
        loaded[lower_ascii(name)] = *found;
        return found;
    }

    // Only an importer whose manifest could redirect a DLL makes an
    // activation context worth asking.
    bool importer_may_redirect(std::size_t importer) {
        const ModuleFacts& facts = facts_of(importer);
        return facts.manifest && facts.manifest_may_redirect;
    }

    // The facts of the file the search meets at `path`, or null when there
    // is none. A file the run has read already needs no look on disk.
    const ModuleFacts* existing(const std::string& path) {
        auto known = cache->modules.find(module_key(path, out->machine));
        if (known != cache->modules.end() && known->second.readable) return &known->second;
        if (!port.file_exists(port.context, path, out->machine)) return nullptr;
        return &facts(path);
    }

    // Finds the file and adds it; fills `missing` when there is none.
    std::optional<std::size_t> locate(const std::string& name, std::size_t importer, ResolvedModule& module,
                                      MissingImport& missing) {
        auto take = [&](const std::string& path, FoundBy how, const ModuleFacts& file) {
            module.path = path;
            module.found_by = how;
            module.machine = out->machine;
            module.import_problem = file.imports.problem;
            std::size_t index = add_module(std::move(module));
            if (facts_by_module.size() <= index) facts_by_module.resize(index + 1, nullptr);
            facts_by_module[index] = &file;
            return index;
        };
        if (port.side_by_side && importer_may_redirect(importer)) {
            std::string path = port.side_by_side(port.context, module.first_importer, facts_of(importer).shared_context,
                                                 name, out->machine);
            if (!path.empty()) return take(path, FoundBy::side_by_side, facts(path));
        }
        if (port.known_dll) {
            std::string path = port.known_dll(port.context, name, out->machine);
            if (!path.empty()) return take(path, FoundBy::known_dll, facts(path));
        }
        // The folders up to the one the search stopped at, for a DLL not found.
        auto searched_through = [&](std::size_t last) {
            for (std::size_t step = 0; step <= last && step < search_order.size(); ++step)
                if (!search_order[step].first->empty()) missing.searched.push_back(*search_order[step].first);
        };
        for (std::size_t step = 0; step < search_order.size(); ++step) {
            const auto& [folder, how] = search_order[step];
            if (folder->empty()) continue;
            std::string path = *folder + "\\" + name;
            const ModuleFacts* file = existing(path);
            if (!file) continue;
            if (!file->readable) {
                searched_through(step);
                missing.kind = MissingKind::not_readable;
                missing.passed_over.push_back({path, 0});
                return std::nullopt;
            }
            if (file->image && file->machine == out->machine) {
                module.passed_over = missing.passed_over;
                return take(path, how, *file);
            }
            missing.passed_over.push_back({path, file->image ? file->machine : std::uint16_t{0}});
            if (!port.skip_other_machine) {
                searched_through(step);
                missing.kind = MissingKind::other_machine;
                return std::nullopt;
            }
        }
        searched_through(search_order.size());
        missing.kind = MissingKind::dll;
        return std::nullopt;
    }

    // Whether the module exports the symbol, following forwarders. The
    // forwarder that led here (its module and symbol) is named only when
    // the chain ends in something missing.
    void check_symbol(std::size_t target, const ImportedSymbol& symbol, std::size_t importer, bool delay, int depth,
                      std::size_t via_module, const ImportedSymbol* via_symbol) {
        const ModuleFacts& file = facts_of(target);
        ExportLookup lookup = find_export(file.exports, symbol);
        if (lookup.match == ExportMatch::found) return;
        if (lookup.match == ExportMatch::forwarded && depth < MAX_FORWARDS) {
            auto forward = parse_forwarder(lookup.forwarder);
            if (forward) {
                auto next = resolve(forward->dll, lower_ascii(forward->dll), target, delay);
                if (next) check_symbol(*next, forward->symbol, importer, delay, depth + 1, target, &symbol);
                return;
            }
        }
        add_missing_symbol(target, symbol, importer, delay, via_module, via_symbol);
    }

    // An imported function that the target does not export outright, as
    // worked out for the pair of files: the first step of check_symbol.
    void follow_open(std::size_t target, const ImportedSymbol& symbol, const OpenImport& open, std::size_t importer,
                     bool delay) {
        if (!open.forward) {
            add_missing_symbol(target, symbol, importer, delay, 0, nullptr);
            return;
        }
        std::optional<std::size_t> next = resolve(open.forward->dll, open.forward_key, target, delay);
        if (!next) return;
        // Most forwarders name a function their DLL exports outright: once
        // seen in a file, it needs no look-up there again.
        const ModuleFacts& file = facts_of(*next);
        if (open.forward_found_in == &file) return;
        if (find_export(file.exports, open.forward->symbol).match == ExportMatch::found) {
            open.forward_found_in = &file;
            return;
        }
        check_symbol(*next, open.forward->symbol, importer, delay, 1, target, &symbol);
    }

    void add_missing_symbol(std::size_t target, const ImportedSymbol& symbol, std::size_t importer, bool delay,
                            std::size_t via_module, const ImportedSymbol* via_symbol) {
        MissingImport missing;
        missing.kind = symbol.by_ordinal ? MissingKind::ordinal : MissingKind::function;
        missing.importer = out->modules[importer].path;
        missing.dll = file_name_of(out->modules[target].path);
        missing.function = symbol.name;
        missing.ordinal = symbol.ordinal;
        if (via_symbol)
            missing.forwarded_from = file_name_of(out->modules[via_module].path) + '!' + symbol_text(*via_symbol);
        missing.delay = delay;
        add_missing(std::move(missing));
    }

    enum class Imports { immediate, delayed, all };

    void visit(std::size_t index, Imports which, bool delay) {
        const ModuleFacts& file = facts_of(index);
        if (file.imports.problem != ImportProblem::none && which != Imports::delayed) {
            MissingImport missing;
            missing.kind = MissingKind::damaged_imports;
            missing.importer = out->modules[index].path;
            missing.problem = file.imports.problem;
            missing.delay = delay;
            add_missing(std::move(missing));
        }
        // The cache's entries stay where they are while resolving adds others.
        std::vector<ImportFollowed>& followed = imports_followed(cache, file);
        for (std::size_t place = 0; place < file.imports.modules.size(); ++place) {
            const ImportedModule& imported = file.imports.modules[place];
            if ((which == Imports::immediate && imported.delay) || (which == Imports::delayed && !imported.delay))
                continue;
            bool needed_late = delay || imported.delay;
            auto target = resolve(imported.dll, followed[place].dll_key, index, needed_late);
            if (!target) continue;
            for (const OpenImport& open : open_imports(&followed[place], imported, facts_of(*target)))
                follow_open(*target, imported.symbols[open.symbol], open, index, needed_late);
        }
    }

    void walk() {
        // First what the loader maps before the program runs, breadth first;
        // then what delay-loaded imports would bring in, marked as such.
        for (std::size_t i = 0; i < out->modules.size(); ++i) visit(i, Imports::immediate, false);
        std::size_t immediate = out->modules.size();
        for (std::size_t i = 0; i < out->modules.size(); ++i) {
            if (i < immediate)
                visit(i, Imports::delayed, true);
            else
                visit(i, Imports::all, true);
        }
    }
};

}  // namespace

DependencyClosure resolve_dependency_closure(const std::string& entry_path, const ModulePort& port,
                                             ModuleCache* cache) {
    DependencyClosure out;
    out.entry_path = entry_path;
    if (!port.file_exists(port.context, entry_path, 0)) {
        out.reason = StartBlock::entry_not_found;
        return out;
    }
    const ModuleFacts& entry = module_facts(cache, port, entry_path, 0);
    if (!entry.readable || !entry.image) {
        out.reason = entry.readable ? StartBlock::entry_not_module : StartBlock::entry_not_readable;
        return out;
    }
    out.machine = entry.machine;
    Resolver resolver{port, cache, &out, port.folders(port.context, out.machine), folder_of(entry_path), {}, {}, {}};
    resolver.set_search_order();
    ResolvedModule first;
    first.name = file_name_of(entry_path);
    first.path = entry_path;
    first.machine = out.machine;
    first.import_problem = entry.imports.problem;
    out.modules.push_back(first);
    // The loader counts the entry as loaded under its own name.
    resolver.loaded[lower_ascii(first.name)] = 0;
    resolver.walk();
    decide_start(&out);
    return out;
}
