#include "export_table.h"

#include <algorithm>
#include <cstdlib>

#include "pe_layout.h"

namespace {

constexpr std::size_t MAX_EXPORT_NAME_BYTES = 4096;

}  // namespace

ExportTable read_export_table(PeFile file) {
    ExportTable table;
    PeLayout layout;
    if (!read_pe_layout(file, &layout)) return table;
    table.image = true;
    DataDirectory dir = layout.exports;
    if (dir.rva == 0) return table;
    PeReader r{file};
    auto at = file_offset_of(r, layout, dir.rva, 40);
    if (!at) {
        table.damaged = true;
        return table;
    }
    table.ordinal_base = r.u32(*at + 16);
    std::uint32_t function_count = r.u32(*at + 20), name_count = r.u32(*at + 24);
    if (function_count > MAX_EXPORTS || name_count > MAX_EXPORTS) {
        table.damaged = true;
        return table;
    }
    auto functions = file_offset_of(r, layout, r.u32(*at + 28), 4ull * function_count);
    auto names = file_offset_of(r, layout, r.u32(*at + 32), 4ull * name_count);
    auto ordinals = file_offset_of(r, layout, r.u32(*at + 36), 2ull * name_count);
    if ((function_count && !functions) || (name_count && (!names || !ordinals))) {
        table.damaged = true;
        return table;
    }
    table.functions.resize(function_count);
    for (std::uint32_t i = 0; i < function_count; ++i) {
        ExportedFunction& f = table.functions[i];
        f.rva = r.u32(*functions + 4ull * i);
        // An address inside the export directory is a forwarder's text.
        if (f.rva >= dir.rva && f.rva - dir.rva < dir.size) {
            auto text = text_at(r, layout, f.rva, MAX_EXPORT_NAME_BYTES);
            if (text)
                f.forwarder = std::move(*text);
            else
                table.damaged = true;
        }
    }
    for (std::uint32_t i = 0; i < name_count; ++i) {
        auto name = text_at(r, layout, r.u32(*names + 4ull * i), MAX_EXPORT_NAME_BYTES);
        std::uint16_t index = r.u16(*ordinals + 2ull * i);
        if (!name || index >= function_count) {
            table.damaged = true;
            continue;
        }
        table.names.emplace_back(std::move(*name), index);
    }
    std::stable_sort(table.names.begin(), table.names.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return table;
}

ExportLookup find_export(const ExportTable& table, const ImportedSymbol& symbol) {
    const ExportedFunction* f = nullptr;
    if (symbol.by_ordinal) {
        std::uint32_t index = static_cast<std::uint32_t>(symbol.ordinal) - table.ordinal_base;
        if (symbol.ordinal >= table.ordinal_base && index < table.functions.size()) f = &table.functions[index];
    } else {
        // The importer's hint is the name's place in the exporter's (sorted)
        // list when it was linked; where it still is, and is the first entry
        // of that name, it is what the search below would find.
        std::size_t hint = symbol.ordinal;
        const auto& names = table.names;
        if (hint < names.size() && names[hint].first == symbol.name &&
            (hint == 0 || names[hint - 1].first != symbol.name)) {
            f = &table.functions[names[hint].second];
        } else {
            auto it = std::lower_bound(names.begin(), names.end(), symbol.name,
                                       [](const auto& entry, const std::string& name) { return entry.first < name; });
            if (it != names.end() && it->first == symbol.name) f = &table.functions[it->second];
        }
    }
    if (!f || (f->rva == 0 && f->forwarder.empty())) return {};
    if (!f->forwarder.empty()) return {ExportMatch::forwarded, f->forwarder};
    return {ExportMatch::found, {}};
}

std::optional<ForwarderTarget> parse_forwarder(const std::string& forwarder) {
    std::size_t dot = forwarder.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == forwarder.size()) return std::nullopt;
    ForwarderTarget target;
    target.dll = forwarder.substr(0, dot);
    if (target.dll.find('.') == std::string::npos) target.dll += ".dll";
    std::string function = forwarder.substr(dot + 1);
    if (function[0] == '#') {
        char* end = nullptr;
        unsigned long ordinal = std::strtoul(function.c_str() + 1, &end, 10);
        if (function.size() == 1 || *end != '\0' || ordinal > 0xFFFF) return std::nullopt;
        target.symbol.by_ordinal = true;
        target.symbol.ordinal = static_cast<std::uint16_t>(ordinal);
    } else {
        target.symbol.name = std::move(function);
    }
    return target;
}
