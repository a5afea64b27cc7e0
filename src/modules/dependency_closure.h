#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import_table.h"
#include "module_cache.h"
#include "module_port.h"

// The import closure of one program or DLL, resolved as the platform's
// loader would resolve it for that module's machine, and what of it is
// missing.

enum class FoundBy {
    entry,               // the module asked about
    side_by_side,        // named by the importer's side-by-side manifest
    known_dll,           // one of the system's known DLLs
    application_folder,  // the entry's own folder
    system_folder,       // System32, or SysWOW64 for a 32-bit module on 64-bit Windows
    windows_folder,
    current_folder,
    path_folder,  // one of PATH's folders
};

// A file of the other machine (or no module at all) that the search met.
struct PassedOver {
    std::string path;
    std::uint16_t machine = 0;  // 0: not a module
};

struct ResolvedModule {
    std::string name;     // the DLL name that first reached it, as spelled there
    std::string api_set;  // the API set name it hosts for that importer, when one
    std::string path;
    FoundBy found_by = FoundBy::entry;
    std::uint16_t machine = 0;
    bool delay = false;          // reached only through delay-loaded imports
    std::string first_importer;  // path of the module that first imported it
    std::vector<PassedOver> passed_over;
    ImportProblem import_problem = ImportProblem::none;
};

enum class MissingKind {
    dll,                   // no folder holds it
    function,              // the DLL does not export the name
    ordinal,               // the DLL does not export the ordinal
    other_machine,         // the search stopped at a file of the other machine
    api_set_without_host,  // the schema knows the set but names no host for it
    damaged_imports,       // the importer's import table could not be read whole
    not_readable,          // the file exists but could not be read
};

struct MissingImport {
    MissingKind kind = MissingKind::dll;
    std::string importer;  // path of the module that needs it
    std::string dll;       // the DLL as named (for a forwarder: the one it names)
    std::string function;  // kind function
    std::uint16_t ordinal = 0;  // kind ordinal
    std::string forwarded_from;  // "dep_lib.dll!Forwarded" when a forwarder led here
    bool delay = false;          // needed only by delay-loaded imports: the start goes on
    std::vector<std::string> searched;  // kind dll: the folders searched, in order
    std::vector<PassedOver> passed_over;  // kind dll and other_machine
    ImportProblem problem = ImportProblem::none;  // kind damaged_imports
};

enum class StartBlock {
    none,
    entry_not_found,
    entry_not_readable,  // it exists, but could not be read whole
    entry_not_module,
    missing_dll,
    missing_function,
    other_machine,
    damaged_imports,
};

struct DependencyClosure {
    std::string entry_path;
    std::uint16_t machine = 0;
    std::vector<ResolvedModule> modules;  // the entry first, then in the order the loader reaches them
    std::vector<MissingImport> missing;
    bool can_start = false;
    StartBlock reason = StartBlock::none;
    std::size_t reason_index = 0;  // into missing, for the reasons that name one
};

DependencyClosure resolve_dependency_closure(const std::string& entry_path, const ModulePort& port,
                                             ModuleCache* cache);

// Whether the closure's program can start, and if not the first import that
// stops it: every missing import but a delay-loaded one does.
void decide_start(DependencyClosure* closure);

const char* found_by_name(FoundBy found_by);
const char* missing_kind_name(MissingKind kind);
