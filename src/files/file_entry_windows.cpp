#include <new>

#include "../report/report_output.h"
#include "file_queries_windows.h"

namespace {

// Everything the line of a module shows, from one read of the version block
// and one of the module-info record.
struct ModuleFacts {
    std::optional<WideText> file_version, file_version_string, copyright, description, special, module_version;
    std::uint64_t prerelease = 0, debug = 0, special_build = 0;
};

ModuleFacts read_module_facts(const WideChar* path) {
    ModuleFacts facts;
    VersionBlock block;
    if (block.load(path)) {
        std::uint64_t unused = 0;
        std::optional<WideText> flag_text;
        read_version_field(block, VersionField::file_version, &facts.file_version, &unused);
        read_version_field(block, VersionField::file_version_string, &facts.file_version_string, &unused);
        read_version_field(block, VersionField::legal_copyright, &facts.copyright, &unused);
        read_version_field(block, VersionField::prerelease_flag, &flag_text, &facts.prerelease);
        read_version_field(block, VersionField::file_description, &facts.description, &unused);
        read_version_field(block, VersionField::debug_flag, &flag_text, &facts.debug);
        read_version_field(block, VersionField::special_build_flag, &flag_text, &facts.special_build);
        if (facts.special_build) read_version_field(block, VersionField::special_build, &facts.special, &unused);
    }
    std::uint64_t unused = 0;
    read_module_info_field(path, ModuleInfoField::packed_version, &facts.module_version, &unused);
    return facts;
}

const WideChar* text_or_null(const std::optional<WideText>& text) { return text ? text->c_str() : nullptr; }

void print_module_line(const ModuleFacts& facts) {
    ModuleLineFields fields;
    fields.file_version = text_or_null(facts.file_version);
    fields.file_version_string = text_or_null(facts.file_version_string);
    fields.module_info_version = text_or_null(facts.module_version);
    fields.legal_copyright = text_or_null(facts.copyright);
    fields.file_description = text_or_null(facts.description);
    fields.prerelease = facts.prerelease != 0;
    fields.debug = facts.debug != 0;
    fields.special_build = facts.special_build != 0;
    fields.special_build_text = text_or_null(facts.special);
    print_module_fields(fields);
}

}  // namespace

void report_file_entry(WideString* name) {
    // The name becomes the full path when the search path finds the file.
    // One search serves both the name and the probe: a name the search does
    // not find is not found.
    std::optional<WideText> path;
    try {
        path = find_on_search_path(text_of(name));
    } catch (const std::bad_alloc&) {
        path.reset();
    }
    bool found = path.has_value();
    if (found) wide_string_assign(name, path->c_str());
    report_print("%-35ls\t", text_of(name));

    if (!found) {
        report_print("Not found\n");
        return;
    }
    if (!maps_as_module(text_of(name)) ||
        (name->buffer && lower_extension_is_oca(name->buffer, static_cast<std::size_t>(name->length)))) {
        report_print("Not a module\n");
        return;
    }
    try {
        print_module_line(read_module_facts(text_of(name)));
    } catch (const std::bad_alloc&) {
        // The line still ends, with every field unknown.
        print_module_line(ModuleFacts{});
    }
}
