// The import, export and API set readers and the closure resolver on
// arbitrary files: every read stays inside them, and the closure ends
// when every DLL any module names is that same file (a cycle at each step).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "modules/api_set_map.h"
#include "modules/dependency_closure.h"

namespace {

struct OneFile {
    const std::vector<std::uint8_t>* bytes;
};

ModulePort every_path_is(OneFile* file, const ApiSetMap* api_sets) {
    ModulePort port;
    port.context = file;
    port.file_exists = [](void*, const std::string&, std::uint16_t) { return true; };
    port.map_file = [](void* c, const std::string&, std::uint16_t, FileBytesUse use, void* use_context) {
        const auto* bytes = static_cast<OneFile*>(c)->bytes;
        use(use_context, PeFile{bytes->data(), bytes->size()});
        return true;
    };
    port.folders = [](void*, std::uint16_t) { return ModuleSearchFolders{"C:\\s", "C:\\w", "C:\\c", {"C:\\p"}}; };
    port.api_sets = api_sets;
    return port;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact-size copy, so that a read past the end is caught.
    std::vector<std::uint8_t> bytes(data, data + size);
    ApiSetMap api_sets;
    parse_api_set_schema(bytes.data(), bytes.size(), &api_sets);
    std::string host;
    resolve_api_set(api_sets, "api-ms-win-core-synch-l1-2-0.dll", "app.exe", &host);
    OneFile file{&bytes};
    ModulePort port = every_path_is(&file, &api_sets);
    ModuleCache cache;
    DependencyClosure closure = resolve_dependency_closure("C:\\app\\entry.exe", port, &cache);
    // Each file (by machine and path) was mapped once.
    if (closure.reason_index > closure.missing.size() || cache.mappings != cache.modules.size()) __builtin_trap();
    return 0;
}
