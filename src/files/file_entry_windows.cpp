#include <new>

#include "../report/report_format.h"
#include "../report/report_output.h"
#include "file_queries_windows.h"
#include "file_trust_windows.h"
#include "module_view.h"

namespace {

// Everything the line of a module shows, from one read of the version block
// and one of the module-info record.
struct ModuleFacts {
    std::optional<WideText> file_version, file_version_string, copyright, description, special, module_version;
    std::uint64_t prerelease = 0, debug = 0, special_build = 0;
};

void read_version_facts(const VersionBlock& block, ModuleFacts* facts) {
    std::uint64_t unused = 0;
    std::optional<WideText> flag_text;
    read_version_field(block, VersionField::file_version, &facts->file_version, &unused);
    read_version_field(block, VersionField::file_version_string, &facts->file_version_string, &unused);
    read_version_field(block, VersionField::legal_copyright, &facts->copyright, &unused);
    read_version_field(block, VersionField::prerelease_flag, &flag_text, &facts->prerelease);
    read_version_field(block, VersionField::file_description, &facts->description, &unused);
    read_version_field(block, VersionField::debug_flag, &flag_text, &facts->debug);
    read_version_field(block, VersionField::special_build_flag, &flag_text, &facts->special_build);
    if (facts->special_build) read_version_field(block, VersionField::special_build, &facts->special, &unused);
}

// Whether the file name has an extension: without one, the platform's
// data-file load looks for the name with ".dll" added.
bool has_extension(const WideText& path) {
    std::size_t last = path.find_last_of(L"\\/");
    std::size_t dot = path.rfind(L'.');
    return dot != WideText::npos && (last == WideText::npos || dot > last) && dot + 1 < path.size();
}

// The report line's facts from one view of the file: whether it is a
// module, its version block and its module-info record. Where the bytes
// leave any doubt, the platform's own calls answer, as they always have.
class ModuleLine {
public:
    explicit ModuleLine(const WideText& path)
        : path_(path), view_(openable_path(path).c_str(), ViewSharing::data_file_load) {}

    bool is_module() const {
        if (view_.pe().bytes && has_extension(path_)) {
            ImageCheck check = check_module_image(view_.pe());
            if (check != ImageCheck::unsure) return check == ImageCheck::module;
        }
        return maps_as_module(path_.c_str());
    }

    ModuleFacts facts() const {
        ModuleFacts facts;
        VersionBlock block;
        const std::uint8_t* resource = nullptr;
        std::size_t size = 0;
        VersionLookup lookup = view_.pe().bytes ? find_version_resource(view_.pe(), &resource, &size)
                                                : VersionLookup::unsure;
        bool has_block = false;
        if (lookup == VersionLookup::found) {
            block.take(version_block_of(resource, size));
            has_block = true;
        } else if (lookup == VersionLookup::unsure) {
            has_block = block.load(path_.c_str());
        }
        if (has_block) read_version_facts(block, &facts);
        std::uint64_t unused = 0;
        if (view_.pe().bytes)
            read_module_info_field(view_.pe(), ModuleInfoField::packed_version, &facts.module_version, &unused);
        else
            read_module_info_field(path_.c_str(), ModuleInfoField::packed_version, &facts.module_version, &unused);
        return facts;
    }

    const WideText& path() const { return path_; }
    PeFile view() const { return view_.pe(); }

private:
    WideText path_;
    MappedFile view_;
};

const WideChar* text_or_null(const std::optional<WideText>& text) { return text ? text->c_str() : nullptr; }

std::string module_line_text(const ModuleFacts& facts) {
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
    return module_fields_text(fields);
}

}  // namespace

std::string file_entry_text(WideString* name, const FileTrustChecks* checks) {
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
    std::string text = report_text("%-35ls\t", text_of(name));

    if (!found) return text + "Not found\n";
    try {
        ModuleLine line(text_of(name));
        if (!line.is_module() ||
            (name->buffer && lower_extension_is_oca(name->buffer, static_cast<std::size_t>(name->length))))
            text += "Not a module\n";
        else
            text += module_line_text(line.facts());
        if (checks) {
            try {
                text += file_trust_text(gather_file_trust(*checks, openable_path(line.path()), line.view()));
            } catch (const std::bad_alloc&) {
                // The file's own line is whole; only the facts below it are missing.
            }
        }
        return text;
    } catch (const std::bad_alloc&) {
        // The line still ends, with every field unknown.
        return text + module_line_text(ModuleFacts{});
    }
}

void report_file_entry(WideString* name) { report_print("%s", file_entry_text(name).c_str()); }
