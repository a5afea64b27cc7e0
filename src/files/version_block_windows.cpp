#include <cerrno>
#include <cstring>
#include <new>

#include "file_queries_windows.h"

namespace {

// Four times the largest block a 16-bit length can describe.
constexpr std::size_t LARGEST_VERSION_BUFFER = 4 * 65536;

// version.dll is looked up on the first block: a run without a module line
// never loads it, nor what Wine's version.dll loads in turn (its C runtime,
// ucrtbase). A function that is missing answers as a file without a block.
struct VersionApi {
    decltype(&GetFileVersionInfoW) info = nullptr;
    decltype(&GetFileVersionInfoSizeW) info_size = nullptr;
    decltype(&VerQueryValueW) query_value = nullptr;
};

const VersionApi& version_api() {
    static const VersionApi functions = [] {
        VersionApi f;
        HMODULE module = load_system_library(L"version.dll");
        look_up_function(module, "GetFileVersionInfoW", &f.info);
        look_up_function(module, "GetFileVersionInfoSizeW", &f.info_size);
        look_up_function(module, "VerQueryValueW", &f.query_value);
        return f;
    }();
    return functions;
}

}  // namespace

void load_file_line_libraries() { version_api(); }

namespace {

const wchar_t* string_value_name(VersionField field) {
    switch (field) {
        case VersionField::file_version_string: return L"FileVersion";
        case VersionField::product_version_string: return L"ProductVersion";
        case VersionField::file_description: return L"FileDescription";
        case VersionField::legal_copyright: return L"LegalCopyright";
        case VersionField::company_name: return L"CompanyName";
        case VersionField::product_name: return L"ProductName";
        case VersionField::special_build: return L"SpecialBuild";
        default: return nullptr;
    }
}

DWORD flag_mask(VersionField field) {
    switch (field) {
        case VersionField::debug_flag: return VS_FF_DEBUG;
        case VersionField::special_build_flag: return VS_FF_SPECIALBUILD;
        case VersionField::prerelease_flag: return VS_FF_PRERELEASE;
        default: return 0;
    }
}

}  // namespace

bool VersionBlock::load(const WideChar* file_name) {
    // Each version call reads the file anew, so one call into a buffer that
    // holds any block saves the size call's read. A block's length is a
    // 16-bit field; the platform asks for twice a 32-bit block and four bytes
    // more (room for the narrow strings), and four times a 16-bit block (its
    // strings widened), and it truncates to the buffer rather than failing.
    // The buffer is zeroed pages of their own: only those the call writes (a
    // few for most blocks) become resident, and every byte past the block
    // still reads as zero, as in a zero-filled buffer.
    data_.clear();
    const VersionApi& api = version_api();
    if (!api.info || !api.info_size) return false;
    pages_.reset(VirtualAlloc(nullptr, LARGEST_VERSION_BUFFER, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!pages_) throw std::bad_alloc();
    if (api.info(file_name, 0, static_cast<DWORD>(LARGEST_VERSION_BUFFER), pages_.get())) return true;
    DWORD error = GetLastError();
    pages_.reset();
    if (error != ERROR_INSUFFICIENT_BUFFER && error != ERROR_MORE_DATA) return false;
    DWORD ignored = 0;
    DWORD size = api.info_size(file_name, &ignored);
    if (size < 1) return false;
    data_.assign(size, 0);
    if (api.info(file_name, 0, size, data_.data())) return true;
    data_.clear();
    return false;
}

const VS_FIXEDFILEINFO* VersionBlock::fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (!query(L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
}

std::optional<WideText> VersionBlock::string(const wchar_t* value_name) const {
    void* value = nullptr;
    UINT length = 0;
    if (!query(L"\\VarFileInfo\\Translation", &value, &length) || length < 4) return std::nullopt;
    DWORD translation;
    std::memcpy(&translation, value, 4);
    wchar_t path[TEXT_BUFFER_UNITS];
    int n = _snwprintf(path, TEXT_BUFFER_UNITS, L"\\StringFileInfo\\%04x%04x\\%.400ls", translation & 0xFFFF,
                       translation >> 16, value_name);
    if (n < 0) return std::nullopt;
    if (!query(path, &value, &length) || !value) return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(value);
    return WideText(text, wcsnlen(text, length));
}

bool VersionBlock::query(const wchar_t* sub_block, void** value, UINT* length) const {
    const void* block = pages_ ? pages_.get() : data_.empty() ? nullptr : data_.data();
    auto query_value = version_api().query_value;
    if (!block || !query_value) return false;
    return query_value(block, sub_block, value, length) && *value;
}

void read_version_field(const VersionBlock& block, VersionField field, std::optional<WideText>* text,
                        std::uint64_t* number) {
    *number = 0;
    if (field == VersionField::file_version || field == VersionField::product_version) {
        const VS_FIXEDFILEINFO* info = block.fixed();
        if (!info) return;
        bool file = field == VersionField::file_version;
        DWORD ms = file ? info->dwFileVersionMS : info->dwProductVersionMS;
        DWORD ls = file ? info->dwFileVersionLS : info->dwProductVersionLS;
        *text = dotted_version(ms, ls);
        *number = (static_cast<std::uint64_t>(ms) << 32) | ls;
    } else if (const wchar_t* name = string_value_name(field)) {
        *text = block.string(name);
    } else if (DWORD mask = flag_mask(field)) {
        const VS_FIXEDFILEINFO* info = block.fixed();
        bool set = info && (info->dwFileFlags & mask) != 0;
        *text = WideText(set ? L"yes" : L"no");
        *number = set ? 1 : 0;
    }
}

int get_version_field(const WideChar* file_name, WideChar** out_text, std::uint64_t* out_number, VersionField field) {
    if (out_text) *out_text = nullptr;
    if (out_number) *out_number = 0;
    try {
        VersionBlock block;
        if (!block.load(file_name)) return ENOENT;
        std::optional<WideText> text;
        std::uint64_t number = 0;
        read_version_field(block, field, &text, &number);
        if (out_text && text && !(*out_text = malloc_copy(*text))) return ENOMEM;
        if (out_number) *out_number = number;
        return 0;
    } catch (const std::bad_alloc&) {
        return ENOMEM;
    }
}
