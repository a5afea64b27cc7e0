#include <new>

#include "file_line.h"

#include "../../files/file_queries_windows.h"
#include "../../files/file_trust_windows.h"
#include "../../files/module_view.h"
#include "../../report/report_format.h"
#include "../../report/report_output.h"

namespace {

void read_version_facts(const VersionBlock& block, FileLine* line) {
    std::uint64_t unused = 0, prerelease = 0, debug = 0, special_build = 0;
    std::optional<WideText> flag_text;
    read_version_field(block, VersionField::file_version, &line->file_version, &unused);
    read_version_field(block, VersionField::file_version_string, &line->file_version_string, &unused);
    read_version_field(block, VersionField::legal_copyright, &line->legal_copyright, &unused);
    read_version_field(block, VersionField::prerelease_flag, &flag_text, &prerelease);
    read_version_field(block, VersionField::file_description, &line->file_description, &unused);
    read_version_field(block, VersionField::debug_flag, &flag_text, &debug);
    read_version_field(block, VersionField::special_build_flag, &flag_text, &special_build);
    line->prerelease = prerelease != 0;
    line->debug = debug != 0;
    line->special_build = special_build != 0;
    if (line->special_build)
        read_version_field(block, VersionField::special_build, &line->special_build_text, &unused);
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
    explicit ModuleLine(const WideText& path) : path_(path), file_(openable_path(path).c_str()) {}

    // Whether the file could be opened at all: not when another program
    // holds it without sharing, or access is denied. A folder never opens
    // as a file and stays "Not a module", as the platform's load calls it.
    bool readable() const {
        if (file_.opened()) return true;
        DWORD attributes = GetFileAttributesW(openable_path(path_).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool is_module() const {
        if (view().bytes && has_extension(path_)) {
            ImageCheck check = check_module_image(view());
            if (check != ImageCheck::unsure) return check == ImageCheck::module;
        }
        return maps_as_module(path_.c_str());
    }

    // The module's facts into line.
    void read_facts(FileLine* line) const {
        VersionBlock block;
        const std::uint8_t* resource = nullptr;
        std::size_t size = 0;
        VersionLookup lookup = view().bytes ? find_version_resource(view(), &resource, &size) : VersionLookup::unsure;
        bool has_block = false;
        if (lookup == VersionLookup::found) {
            block.take(version_block_of(resource, size));
            has_block = true;
        } else if (lookup == VersionLookup::unsure) {
            has_block = block.load(path_.c_str());
        }
        if (has_block) read_version_facts(block, line);
        std::uint64_t unused = 0;
        int read = view().bytes ? read_module_info_field(view(), ModuleInfoField::packed_version,
                                                         &line->module_info_version, &unused)
                                : read_module_info_field(path_.c_str(), ModuleInfoField::packed_version,
                                                         &line->module_info_version, &unused);
        // A record of unknown layout answers the text "unknown": a fact the
        // line has not got, as a missing record.
        if (read != 0) line->module_info_version.reset();
    }

    // Whether the view failed while it was read: what was read is not the file.
    bool view_failed() const { return file_.view_failed(); }
    const WideText& path() const { return path_; }
    const MappedFile& file() const { return file_; }

private:
    PeFile view() const { return file_.pe(); }

    WideText path_;
    MappedFile file_;
};

}  // namespace

FileLine gather_file_line(WideString* name, const FileTrustChecks* checks) {
    // The name becomes the full path when the search path finds the file.
    // One search serves both the name and the probe: a name the search does
    // not find is not found.
    FileLine line;
    std::optional<WideText> path;
    try {
        path = find_on_search_path(text_of(name));
    } catch (const std::bad_alloc&) {
        path.reset();
    }
    line.found = path.has_value();
    if (line.found) wide_string_assign(name, path->c_str());
    try {
        line.path = text_of(name);
        if (!line.found) return line;
        ModuleLine module(line.path);
        line.readable = module.readable();
        if (line.readable) {
            line.module = module.is_module() &&
                          !(name->buffer && lower_extension_is_oca(name->buffer, static_cast<std::size_t>(name->length)));
            if (line.module) module.read_facts(&line);
        }
        if (module.view_failed()) {
            // The file shrank or failed while it was read: no fact of it stands.
            FileLine failed;
            failed.path = std::move(line.path);
            failed.found = true;
            failed.readable = false;
            line = std::move(failed);
        }
        if (checks) {
            try {
                line.trust = gather_file_trust(*checks, openable_path(module.path()), &module.file());
            } catch (const std::bad_alloc&) {
                // The file's own line is whole; only the facts below it are missing.
            }
        }
    } catch (const std::bad_alloc&) {
        // The line still ends, with every field unknown.
        FileLine unknown;
        unknown.path = std::move(line.path);
        unknown.found = unknown.module = line.found;
        return unknown;
    }
    return line;
}
