#pragma once

// The pieces of the file queries that the report line shares: one search,
// one version block, one mapping of the image.
#include <windows.h>

#include <cstdlib>
#include <cwchar>
#include <optional>
#include <vector>

#include "../support/windows_handles.h"
#include "file_info.h"
#include "version_text.h"
#include "guarded_view_windows.h"
#include "module_info_record.h"

// The wide-character buffer of one text of a report line (a version string,
// a record text, the query path that names a version string).
inline constexpr std::size_t TEXT_BUFFER_UNITS = 500;

// A malloc'ed copy for the caller of a public query; null when memory ran out.
inline WideChar* malloc_copy(const WideText& text) {
    auto* copy = static_cast<WideChar*>(std::malloc((text.size() + 1) * sizeof(WideChar)));
    if (copy) std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The full path of a name the way the search path finds it, or nothing.
std::optional<WideText> find_on_search_path(const WideChar* name);

// Whether the platform maps the file as a module image (as data, never run).
bool maps_as_module(const WideChar* path);

// The version resource of one file, read once and asked many times.
class VersionBlock {
public:
    // False when the file has no version resource. May throw std::bad_alloc.
    bool load(const WideChar* file_name);
    // The block as the version call would have returned it.
    void take(std::vector<unsigned char> block) {
        data_ = std::move(block);
        pages_.reset();
    }
    const VS_FIXEDFILEINFO* fixed() const;
    // A value of the first translation's string table, or nothing.
    std::optional<WideText> string(const wchar_t* value_name) const;

private:
    bool query(const wchar_t* sub_block, void** value, UINT* length) const;
    std::vector<unsigned char> data_;
    // The version call's buffer when it holds the block (data_ is empty then).
    UniquePages pages_;
};

// One field of a loaded block, as get_version_field answers it.
void read_version_field(const VersionBlock& block, VersionField field, std::optional<WideText>* text,
                        std::uint64_t* number);

// The file opened for reading, shared with every other program (one that
// writes to the file or deletes it too), and mapped read-only as data,
// never run. The view is empty when the file cannot be opened, is empty
// or cannot be mapped; the handle stays for reading the file in blocks.
class MappedFile {
public:
    explicit MappedFile(const WideChar* path);
    bool opened() const { return file_ != nullptr; }
    // GetLastError of the open that failed; 0 when it opened.
    DWORD open_error() const { return open_error_; }
    HANDLE handle() const { return file_.get(); }
    // The size when it was opened.
    std::uint64_t size() const { return size_; }
    PeFile pe() const { return PeFile{view_ ? view_->bytes() : nullptr, view_ ? view_->size() : 0}; }
    // Whether a read of the view failed (the file shrank or became
    // unreadable): what was read from it is not the file.
    bool view_failed() const { return view_ && view_->failed(); }

private:
    UniqueHandle file_;
    DWORD open_error_ = 0;
    std::uint64_t size_ = 0;
    std::optional<GuardedView> view_;
};

// The module-info record's field of a file named by its full path: 0,
// ENOENT or EINVAL as get_module_info_field. May throw std::bad_alloc.
int read_module_info_field(const WideChar* path, ModuleInfoField field, std::optional<WideText>* text,
                           std::uint64_t* number);
// The same from a view of the file.
int read_module_info_field(PeFile file, ModuleInfoField field, std::optional<WideText>* text, std::uint64_t* number);

// The path for CreateFileW: one of MAX_PATH characters or more gets the
// "\\?\" form, which the platform's own load and version calls lack.
WideText openable_path(const WideText& path);
