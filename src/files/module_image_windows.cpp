#include <cerrno>
#include <cstdint>
#include <new>

#include "file_queries_windows.h"

bool maps_as_module(const WideChar* path) {
    UniqueLibrary module(LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | DONT_RESOLVE_DLL_REFERENCES));
    return module != nullptr;
}

ModuleProbe probe_module(const WideChar* file_name) {
    if (SearchPathW(nullptr, file_name, nullptr, 0, nullptr, nullptr) == 0) return ModuleProbe::not_found;
    return maps_as_module(file_name) ? ModuleProbe::module : ModuleProbe::not_a_module;
}

MappedFile::MappedFile(const WideChar* path)
    : file_(own_file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (!file_) {
        open_error_ = GetLastError();
        return;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_.get(), &size) || size.QuadPart <= 0) return;
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    if (size_ > SIZE_MAX) return;
    UniqueHandle mapping(CreateFileMappingW(file_.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) return;
    // A view keeps its section alive after the mapping's handle is closed.
    view_.emplace(mapping.get(), static_cast<std::size_t>(size_));
    if (!view_->bytes()) view_.reset();
}

WideText openable_path(const WideText& path) {
    if (path.size() < MAX_PATH || path.rfind(L"\\\\?\\", 0) == 0) return path;
    if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

int read_module_info_field(const WideChar* path, ModuleInfoField field, std::optional<WideText>* text,
                           std::uint64_t* number) {
    MappedFile file(path);
    return read_module_info_field(file.pe(), field, text, number);
}

int read_module_info_field(PeFile file, ModuleInfoField field, std::optional<WideText>* text, std::uint64_t* number) {
    *number = 0;
    ModuleInfoRecord record;
    if (find_module_info_record(file, &record) != RecordLookup::found) return ENOENT;
    bool narrow = record.words[0] == NARROW_RECORD_MAGIC;
    if (!narrow && record.words[0] != WIDE_RECORD_MAGIC) {
        *text = WideText(L"unknown");
        return EINVAL;
    }
    if (field == ModuleInfoField::packed_version) {
        std::uint32_t packed = narrow ? record.words[2] : record.words[1];
        *text = packed_version_text(packed);
        *number = packed_version_number(packed);
    } else if (field == ModuleInfoField::text) {
        if (narrow) {
            std::string narrow_text = read_record_narrow_text(file, record, TEXT_BUFFER_UNITS - 2);
            ScopedString<WideChar> wide;
            wide_string_assign_text(wide.get(), narrow_text.c_str());
            *text = WideText(text_of(wide.get()), static_cast<std::size_t>(wide.get()->length));
        } else {
            *text = read_record_wide_text(file, record, SIZE_MAX / 4);
        }
    }
    return 0;
}

int get_module_info_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number,
                          ModuleInfoField field) {
    if (out_text) *out_text = nullptr;
    if (out_number) *out_number = 0;
    try {
        WideText path = find_on_search_path(file_name).value_or(file_name);
        std::optional<WideText> text;
        std::uint64_t number = 0;
        int code = read_module_info_field(path.c_str(), field, &text, &number);
        if (out_text && text && !(*out_text = malloc_copy(*text))) return ENOMEM;
        if (out_number) *out_number = number;
        return code;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}
