#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../files/module_info_record.h"

// What a module imports: the DLLs its import table and its delay-import
// table name, and the functions it takes from each, as the file holds them.

struct ImportedSymbol {
    std::string name;           // empty when imported by ordinal
    std::uint16_t ordinal = 0;  // the ordinal, or the name's hint
    bool by_ordinal = false;
};

struct ImportedModule {
    std::string dll;     // as the importer spells it
    bool delay = false;  // from the delay-import table: loaded on first call
    std::vector<ImportedSymbol> symbols;
};

// Why a table could not be read to its end. What was read before the fault
// stays in the table.
enum class ImportProblem {
    none,
    directory_outside_file,  // the directory's descriptors are not in the file
    name_outside_file,       // a DLL or function name outside the file or without its end
    thunks_outside_file,     // a list of imported functions outside the file or without its end
    no_terminator,           // the descriptors run to the end of their section
    too_many_imports,        // more functions than any real module imports
};

struct ImportTable {
    bool image = false;  // the file is a PE image whose headers could be read
    std::uint16_t machine = 0;
    ImportProblem problem = ImportProblem::none;
    std::vector<ImportedModule> modules;  // the import table's, then the delay-import table's
};

// Past this many imported functions a table counts as damaged: real
// modules stay far below it, and the limit keeps the work bounded.
inline constexpr std::size_t MAX_IMPORTED_SYMBOLS = 65536;

ImportTable read_import_table(PeFile file);

// "directory outside the file", ... for tests and messages.
const char* import_problem_name(ImportProblem problem);
