// Prints the import and export tables of PE files as this project reads
// them, one line per function, for the comparison with pefile
// (tests/tools/check_module_tables.py).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "modules/export_table.h"
#include "modules/import_table.h"
#include "modules/module_names.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PeFile file{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
        ImportTable imports = read_import_table(file);
        ExportTable exports = read_export_table(file);
        std::cout << "file " << argv[i] << " " << import_problem_name(imports.problem)
                  << (exports.damaged ? " damaged-exports" : "") << "\n";
        for (const ImportedModule& m : imports.modules)
            for (const ImportedSymbol& s : m.symbols)
                std::cout << "import " << lower_ascii(m.dll) << (m.delay ? " delay " : " static ")
                          << (s.by_ordinal ? "#" + std::to_string(s.ordinal) : s.name) << "\n";
        for (std::size_t f = 0; f < exports.functions.size(); ++f) {
            const ExportedFunction& function = exports.functions[f];
            if (function.rva == 0) continue;
            std::string ordinal = "#" + std::to_string(exports.ordinal_base + f);
            std::string forwarder = function.forwarder.empty() ? "-" : function.forwarder;
            bool named = false;
            for (const auto& [name, index] : exports.names) {
                if (index != f) continue;
                named = true;
                std::cout << "export " << ordinal << " " << name << " " << forwarder << "\n";
            }
            if (!named) std::cout << "export " << ordinal << " - " << forwarder << "\n";
        }
    }
    return 0;
}
