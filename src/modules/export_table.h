#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "../files/module_info_record.h"
#include "import_table.h"

// What a module exports, as the loader looks functions up in it.

struct ExportedFunction {
    std::uint32_t rva = 0;  // 0: the ordinal is a gap in the table
    std::string forwarder;  // "OTHER.Function" or "OTHER.#12" when forwarded
};

struct ExportTable {
    bool image = false;
    bool damaged = false;  // the directory or one of its lists lies outside the file
    std::uint32_t ordinal_base = 1;
    std::vector<ExportedFunction> functions;  // by ordinal - ordinal_base
    // (name, index into functions), sorted by name as the loader searches it
    std::vector<std::pair<std::string, std::uint32_t>> names;
};

// Past this many functions or names a table counts as damaged.
inline constexpr std::size_t MAX_EXPORTS = 65536;

ExportTable read_export_table(PeFile file);

enum class ExportMatch { found, forwarded, missing };

struct ExportLookup {
    ExportMatch match = ExportMatch::missing;
    std::string forwarder;  // when forwarded
};

ExportLookup find_export(const ExportTable& table, const ImportedSymbol& symbol);

// A forwarder split into the DLL it names (with ".dll" added when it has
// no extension, as the loader does) and the function it names there.
struct ForwarderTarget {
    std::string dll;
    ImportedSymbol symbol;
};
std::optional<ForwarderTarget> parse_forwarder(const std::string& forwarder);
