#include "import_table.h"

#include <optional>

#include "pe_layout.h"

namespace {

constexpr std::size_t MAX_NAME_BYTES = 4096;
constexpr std::uint32_t DESCRIPTOR_BYTES = 20, DELAY_DESCRIPTOR_BYTES = 32;
constexpr std::uint32_t DELAY_RVA_BASED = 1;

struct TableReader {
    PeReader r;
    const PeLayout& layout;
    ImportTable* table;
    std::size_t symbol_count = 0;

    bool fail(ImportProblem problem) {
        table->problem = problem;
        return false;
    }

    // The function list at rva: pointer-sized entries up to a zero one.
    bool read_thunks(std::uint64_t rva, ImportedModule* module) {
        const std::uint32_t width = layout.pe32_plus ? 8 : 4;
        for (std::uint64_t at = rva;; at += width) {
            auto offset = file_offset_of(r, layout, at, width);
            if (!offset) return fail(ImportProblem::thunks_outside_file);
            std::uint64_t thunk = layout.pe32_plus ? r.u64(*offset) : r.u32(*offset);
            if (thunk == 0) return true;
            if (++symbol_count > MAX_IMPORTED_SYMBOLS) return fail(ImportProblem::too_many_imports);
            std::uint64_t ordinal_flag = layout.pe32_plus ? (1ull << 63) : (1ull << 31);
            ImportedSymbol symbol;
            if (thunk & ordinal_flag) {
                symbol.by_ordinal = true;
                symbol.ordinal = static_cast<std::uint16_t>(thunk & 0xFFFF);
            } else {
                std::uint64_t hint_rva = thunk & 0x7FFFFFFFu;
                auto hint = file_offset_of(r, layout, hint_rva, 2);
                auto name = text_at(r, layout, hint_rva + 2, MAX_NAME_BYTES);
                if (!hint || !name) return fail(ImportProblem::name_outside_file);
                symbol.ordinal = r.u16(*hint);
                symbol.name = std::move(*name);
            }
            module->symbols.push_back(std::move(symbol));
        }
    }

    bool read_imports() {
        DataDirectory dir = layout.imports;
        if (dir.rva == 0) return true;
        for (std::uint64_t at = dir.rva;; at += DESCRIPTOR_BYTES) {
            auto offset = file_offset_of(r, layout, at, DESCRIPTOR_BYTES);
            if (!offset)
                return fail(at == dir.rva ? ImportProblem::directory_outside_file : ImportProblem::no_terminator);
            std::uint32_t lookup = r.u32(*offset), name_rva = r.u32(*offset + 12), first = r.u32(*offset + 16);
            // The loader ends the list at the first entry without a name or
            // an address table.
            if (name_rva == 0 || first == 0) return true;
            auto name = text_at(r, layout, name_rva, MAX_NAME_BYTES);
            if (!name) return fail(ImportProblem::name_outside_file);
            table->modules.push_back(ImportedModule{std::move(*name), false, {}});
            if (!read_thunks(lookup ? lookup : first, &table->modules.back())) return false;
        }
    }

    // A delay descriptor's address: an RVA, or in the oldest layout an
    // address at the image's preferred base.
    std::uint64_t rva_of(std::uint32_t attributes, std::uint32_t value) const {
        if (attributes & DELAY_RVA_BASED) return value;
        return static_cast<std::uint32_t>(value - static_cast<std::uint32_t>(layout.image_base));
    }

    bool read_delay_imports() {
        DataDirectory dir = layout.delay_imports;
        if (dir.rva == 0) return true;
        // The size, where the linker set it, bounds the list as well.
        std::uint64_t count_limit = dir.size >= DELAY_DESCRIPTOR_BYTES ? dir.size / DELAY_DESCRIPTOR_BYTES : ~0ull;
        for (std::uint64_t i = 0; i < count_limit; ++i) {
            std::uint64_t at = dir.rva + DELAY_DESCRIPTOR_BYTES * i;
            auto offset = file_offset_of(r, layout, at, DELAY_DESCRIPTOR_BYTES);
            if (!offset) return fail(i == 0 ? ImportProblem::directory_outside_file : ImportProblem::no_terminator);
            std::uint32_t attributes = r.u32(*offset), name_value = r.u32(*offset + 4);
            std::uint32_t names_value = r.u32(*offset + 16);
            if (name_value == 0) return true;
            auto name = text_at(r, layout, rva_of(attributes, name_value), MAX_NAME_BYTES);
            if (!name) return fail(ImportProblem::name_outside_file);
            table->modules.push_back(ImportedModule{std::move(*name), true, {}});
            if (names_value != 0 && !read_thunks(rva_of(attributes, names_value), &table->modules.back())) return false;
        }
        return true;
    }
};

}  // namespace

ImportTable read_import_table(PeFile file) {
    ImportTable table;
    PeLayout layout;
    if (!read_pe_layout(file, &layout)) return table;
    table.image = true;
    table.machine = layout.machine;
    TableReader reader{PeReader{file}, layout, &table};
    if (reader.read_imports()) reader.read_delay_imports();
    return table;
}

const char* import_problem_name(ImportProblem problem) {
    switch (problem) {
    case ImportProblem::none: return "none";
    case ImportProblem::directory_outside_file: return "directory outside the file";
    case ImportProblem::name_outside_file: return "name outside the file";
    case ImportProblem::thunks_outside_file: return "function list outside the file";
    case ImportProblem::no_terminator: return "no end of the import list";
    case ImportProblem::too_many_imports: return "too many imports";
    }
    return "unknown";
}
