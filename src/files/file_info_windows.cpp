#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "../report/report_output.h"
#include "file_info.h"
#include "file_line.h"
#include "module_info_record.h"

namespace {

constexpr std::size_t TEXT_BUFFER_UNITS = 500;

WideChar* copy_text(const WideChar* text, std::size_t units) {
    auto* copy = static_cast<WideChar*>(std::malloc((units + 1) * sizeof(WideChar)));
    if (!copy) return nullptr;
    std::wmemcpy(copy, text, units);
    copy[units] = 0;
    return copy;
}

WideChar* copy_text(const WideText& text) { return copy_text(text.c_str(), text.size()); }

// The version resource of one file, read once and asked many times.
class VersionBlock {
public:
    // 0, 2 (no resource) or 12 (no memory).
    int load(const WideChar* file_name) {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(file_name, &ignored);
        if (size < 1) return 2;
        try {
            data_.assign(size, 0);
        } catch (const std::bad_alloc&) {
            return 12;
        }
        if (!GetFileVersionInfoW(file_name, 0, size, data_.data())) return 2;
        return 0;
    }

    const VS_FIXEDFILEINFO* fixed() const {
        void* value = nullptr;
        UINT length = 0;
        if (!query(L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // A value of the first translation's string table, or nothing.
    std::optional<WideText> string(const wchar_t* value_name) const {
        void* value = nullptr;
        UINT length = 0;
        if (!query(L"\\VarFileInfo\\Translation", &value, &length) || length < 4) return std::nullopt;
        DWORD translation;
        std::memcpy(&translation, value, 4);
        wchar_t path[TEXT_BUFFER_UNITS];
        int n = _snwprintf(path, TEXT_BUFFER_UNITS, L"\\StringFileInfo\\%04x%04x\\%.400ls",
                           translation & 0xFFFF, translation >> 16, value_name);
        if (n < 0) return std::nullopt;
        if (!query(path, &value, &length) || !value) return std::nullopt;
        const auto* text = static_cast<const wchar_t*>(value);
        return WideText(text, wcsnlen(text, length));
    }

private:
    bool query(const wchar_t* sub_block, void** value, UINT* length) const {
        if (data_.empty()) return false;
        return VerQueryValueW(data_.data(), sub_block, value, length) && *value;
    }
    std::vector<unsigned char> data_;
};

const wchar_t* string_value_name(int selector) {
    switch (selector) {
        case 3: return L"FileVersion";
        case 4: return L"ProductVersion";
        case 5: return L"FileDescription";
        case 6: return L"LegalCopyright";
        case 7: return L"CompanyName";
        case 8: return L"ProductName";
        case 9: return L"SpecialBuild";
        default: return nullptr;
    }
}

DWORD flag_mask(int selector) {
    switch (selector) {
        case 40: return VS_FF_DEBUG;
        case 41: return VS_FF_SPECIALBUILD;
        case 42: return VS_FF_PRERELEASE;
        default: return 0;
    }
}

// One field of a loaded block, as get_version_field answers it.
void version_field(const VersionBlock& block, int selector, std::optional<WideText>* text, std::uint64_t* number) {
    *number = 0;
    if (selector == 1 || selector == 2) {
        const VS_FIXEDFILEINFO* info = block.fixed();
        if (!info) return;
        DWORD ms = selector == 1 ? info->dwFileVersionMS : info->dwProductVersionMS;
        DWORD ls = selector == 1 ? info->dwFileVersionLS : info->dwProductVersionLS;
        *text = dotted_version(ms, ls);
        *number = (static_cast<std::uint64_t>(ms) << 32) | ls;
    } else if (const wchar_t* name = string_value_name(selector)) {
        *text = block.string(name);
    } else if (DWORD mask = flag_mask(selector)) {
        const VS_FIXEDFILEINFO* info = block.fixed();
        bool set = info && (info->dwFileFlags & mask) != 0;
        *text = WideText(set ? L"yes" : L"no");
        *number = set ? 1 : 0;
    }
}

// The file mapped read-only as data, never run.
class MappedFile {
public:
    explicit MappedFile(const WideChar* name) {
        file_ = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) return;
        LARGE_INTEGER size;
        if (!GetFileSizeEx(file_, &size) || size.QuadPart <= 0 ||
            static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX)
            return;
        mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping_) return;
        view_ = MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0);
        if (view_) size_ = static_cast<std::size_t>(size.QuadPart);
    }
    ~MappedFile() {
        if (view_) UnmapViewOfFile(view_);
        if (mapping_) CloseHandle(mapping_);
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    PeFile pe() const { return PeFile{static_cast<const std::uint8_t*>(view_), size_}; }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
    std::size_t size_ = 0;
};

// The full path of a name the way the search path finds it, or nothing.
// Most paths fit a MAX_PATH buffer, so one search usually does; a longer
// one is searched again with the size the first search asked for.
std::optional<WideText> find_on_search_path(const WideChar* name) {
    WideText path(MAX_PATH, L'\0');
    DWORD length = SearchPathW(nullptr, name, nullptr, MAX_PATH, path.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length >= MAX_PATH) {
        path.assign(length, L'\0');
        DWORD written = SearchPathW(nullptr, name, nullptr, length, path.data(), nullptr);
        if (written == 0 || written >= length) return std::nullopt;
        length = written;
    }
    path.resize(length);
    return path;
}

WideText search_path_of(const WideChar* name) { return find_on_search_path(name).value_or(name); }

}  // namespace

void resolve_on_search_path(WideChar** text_ref) {
    if (!text_ref || !*text_ref) return;
    DWORD needed = SearchPathW(nullptr, *text_ref, nullptr, 0, nullptr, nullptr);
    if (needed == 0) return;
    auto* path = static_cast<WideChar*>(std::malloc(needed * sizeof(WideChar)));
    if (!path) return;  // keep the name as it is
    DWORD written = SearchPathW(nullptr, *text_ref, nullptr, needed, path, nullptr);
    if (written == 0 || written >= needed) {
        std::free(path);
        return;
    }
    std::free(*text_ref);
    *text_ref = path;
}

namespace {

// 0 when the file maps as a module image, else 2.
int map_as_module(const WideChar* file_name) {
    HMODULE module = LoadLibraryExW(file_name, nullptr, LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES);
    if (!module) return 2;
    FreeLibrary(module);
    return 0;
}

}  // namespace

int probe_module(const WideChar* file_name) {
    if (SearchPathW(nullptr, file_name, nullptr, 0, nullptr, nullptr) == 0) return 1;
    return map_as_module(file_name);
}

int get_version_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number, int selector) {
    if (out_text) *out_text = nullptr;
    if (out_number) *out_number = 0;
    VersionBlock block;
    if (int code = block.load(file_name)) return code;
    std::optional<WideText> text;
    std::uint64_t number = 0;
    version_field(block, selector, &text, &number);
    if (out_text && text) *out_text = copy_text(*text);
    if (out_number) *out_number = number;
    return 0;
}

namespace {

// The module-info query on a file named by its full path.
int module_info_of_file(const WideChar* path, WideChar** out_text, std::uint64_t* out_number, int selector) {
    if (out_text) *out_text = nullptr;
    if (out_number) *out_number = 0;
    MappedFile file(path);
    ModuleInfoRecord record;
    if (find_module_info_record(file.pe(), &record) != RecordLookup::found) return 2;
    bool narrow = record.words[0] == NARROW_RECORD_MAGIC;
    if (!narrow && record.words[0] != WIDE_RECORD_MAGIC) {
        if (out_text) *out_text = copy_text(L"unknown", 7);
        return 22;
    }
    if (selector == 1) {
        std::uint32_t packed = narrow ? record.words[2] : record.words[1];
        if (out_text) *out_text = copy_text(packed_version_text(packed));
        if (out_number) *out_number = packed_version_number(packed);
    } else if (selector == 5 && out_text) {
        if (narrow) {
            std::string text = read_record_narrow_text(file.pe(), record, TEXT_BUFFER_UNITS - 2);
            ScopedString<WideChar> wide;
            wide_string_assign_text(wide.get(), text.c_str());
            *out_text = copy_text(text_of(wide.get()), static_cast<std::size_t>(wide.get()->length));
        } else {
            *out_text = copy_text(read_record_wide_text(file.pe(), record, SIZE_MAX / 4));
        }
    }
    return 0;
}

}  // namespace

int get_module_info_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number, int selector) {
    return module_info_of_file(search_path_of(file_name).c_str(), out_text, out_number, selector);
}

void report_file_entry(WideString* name) {
    // The name becomes the full path when the search path finds the file.
    // One search serves both the name and the probe: a name the search does
    // not find is not found.
    std::optional<WideText> path = find_on_search_path(text_of(name));
    bool found = path.has_value();
    if (found) wide_string_assign(name, path->c_str());
    report_print("%-35ls\t", text_of(name));

    if (!found) {
        report_print("Not found\n");
        return;
    }
    if (map_as_module(text_of(name)) != 0) {
        report_print("Not a module\n");
        return;
    }
    if (name->buffer && lower_extension_is_oca(name->buffer, static_cast<std::size_t>(name->length))) {
        report_print("Not a module\n");
        return;
    }

    // One read of the version block and one of the module-info record
    // answer every field of the line.
    VersionBlock block;
    bool has_block = block.load(text_of(name)) == 0;
    std::optional<WideText> file_version, file_version_string, copyright, description, special;
    std::uint64_t prerelease = 0, debug = 0, special_build = 0, unused = 0;
    if (has_block) {
        version_field(block, 1, &file_version, &unused);
        version_field(block, 3, &file_version_string, &unused);
        version_field(block, 6, &copyright, &unused);
        std::optional<WideText> flag_text;
        version_field(block, 42, &flag_text, &prerelease);
        version_field(block, 5, &description, &unused);
        version_field(block, 40, &flag_text, &debug);
        version_field(block, 41, &flag_text, &special_build);
        if (special_build) version_field(block, 9, &special, &unused);
    }
    WideChar* module_version = nullptr;
    module_info_of_file(text_of(name), &module_version, nullptr, 1);

    auto text = [](const std::optional<WideText>& t) -> const WideChar* { return t ? t->c_str() : nullptr; };
    ModuleLineFields fields;
    fields.file_version = text(file_version);
    fields.file_version_string = text(file_version_string);
    fields.module_info_version = module_version;
    fields.legal_copyright = text(copyright);
    fields.file_description = text(description);
    fields.prerelease = prerelease != 0;
    fields.debug = debug != 0;
    fields.special_build = special_build != 0;
    fields.special_build_text = text(special);
    print_module_fields(fields);
    std::free(module_version);
}
