#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <new>
#include <vector>

#include "../support/owned.h"
#include "../support/windows_handles.h"
#include "../text/text_codec.h"
#include "folder_scan.h"
#include "path_normalize.h"
#include "wildcard_match.h"

namespace {

// Entry paths longer than this are never entered as folders: the listing calls without the "\\?\"
// form cannot list below them, and the bound keeps a loop of links or junctions from recursing without end.
constexpr std::size_t MAX_ENTERED_PATH = 255;

// A directory's identity on its volume, so that a link or junction back to
// a folder that is being scanned is recognised whatever path leads to it.
struct FolderIdentity {
    DWORD volume = 0;
    DWORD index_high = 0;
    DWORD index_low = 0;
    bool operator==(const FolderIdentity& o) const {
        return volume == o.volume && index_high == o.index_high && index_low == o.index_low;
    }
};

bool identity_of(const WideText& folder, FolderIdentity* out) {
    UniqueHandle handle = own_file(CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle.get(), &info)) return false;
    *out = FolderIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// The folders from the scan's start down to the one being listed. A link
// that leads back to one of them would repeat the whole subtree below it
// (once per link, at every level, up to the path-length bound): it is not
// entered. Only a reparse point (a junction, a symbolic link; Wine marks a
// Unix symbolic link so) can lead back, so identities are asked for only
// from the first reparse point down, and for the folders above it once.
class FolderChain {
public:
    // False when folder leads back onto the chain; otherwise it is added.
    bool enter(const WideText& folder, bool reparse_point) {
        Level level;
        level.path = folder;
        level.reparse_point = reparse_point;
        levels_.push_back(std::move(level));
        if (reparse_point) ++reparse_levels_;
        if (reparse_levels_ == 0) return true;
        const FolderIdentity* id = identity(levels_.back());
        if (!id) return true;  // unknown: entered, bounded by the path limit
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
            const FolderIdentity* above = identity(levels_[i]);
            if (above && *above == *id) {
                leave();
                return false;
            }
        }
        return true;
    }
    void leave() {
        if (levels_.back().reparse_point) --reparse_levels_;
        levels_.pop_back();
    }

private:
    struct Level {
        WideText path;
        bool reparse_point = false;
        bool asked = false;
        bool known = false;
        FolderIdentity id;
    };
    const FolderIdentity* identity(Level& level) {
        if (!level.asked) {
            level.asked = true;
            level.known = identity_of(level.path, &level.id);
        }
        return level.known ? &level.id : nullptr;
    }
    std::vector<Level> levels_;
    int reparse_levels_ = 0;
};

// What an entry's name is appended to: the folder with one "\" after it.
WideText entry_prefix(const WideText& folder) {
    return !folder.empty() && folder.back() == L'\\' ? folder : folder + L'\\';
}

// A folder's listing, closed on every path. The names are the file
// system's own UTF-16 names: an 8-bit listing gives a name the code page
// cannot hold as "?" or as a best-fit look-alike, which names no file or
// another one. Asked for without the short 8.3 names, which the scan never
// reads and Wine computes for every entry, and in large batches. Systems
// before Windows 7 know neither option and get the plain listing.
class Listing {
public:
    Listing(const WideText& pattern, WIN32_FIND_DATAW* entry)
        : handle_(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, entry, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH)) {
        if (handle_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
            handle_ = FindFirstFileW(pattern.c_str(), entry);
    }
    ~Listing() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAW* entry) const { return FindNextFileW(handle_, entry) != 0; }

private:
    HANDLE handle_;
};

// The listing's own attributes answer as the directory test does, without a
// query per entry; a name that ends in a blank or a dot is asked about by
// path, as before, since the platform's path rules drop those from a path.
bool entry_is_directory(const WIN32_FIND_DATAW& entry, std::size_t n, const WideText& prefix) {
    if (n > 0 && entry.cFileName[n - 1] != L' ' && entry.cFileName[n - 1] != L'.')
        return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return is_directory(prefix + entry.cFileName);
}

using Hits = std::vector<WideText>;

void add_hit(const WideText& prefix, const WideChar* name, std::size_t name_length, Hits& hits) {
    WideText hit;
    hit.reserve(prefix.size() + name_length);
    hit.append(prefix).append(name, name_length);
    hits.push_back(std::move(hit));
}

// Adds the hits of folder to hits, depth first, subfolder hits where the
// subfolder stands. False when folder's own listing could not be opened
// (an empty listing, which a drive's root may give, is no failure). May
// throw std::bad_alloc.
bool scan_level(const WideText& folder, NameMask& mask, int depth, Hits& hits,
                FolderChain& chain, const ScanObserver* observer) {
    WIN32_FIND_DATAW entry;
    Listing listing(folder + L"\\*.*", &entry);
    // A folder that cannot be listed (no right to, or gone since its parent
    // was listed) adds nothing; the scan goes on.
    if (!listing.open()) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_NO_MORE_FILES;
    const WideText prefix = entry_prefix(folder);
    do {
        const WideChar* name = entry.cFileName;
        if (std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0) continue;
        // The entry's path is built only for a folder and a hit: most
        // entries are files that do not match.
        std::size_t name_length = std::wcslen(name);
        if (prefix.size() + name_length <= MAX_ENTERED_PATH && entry_is_directory(entry, name_length, prefix)) {
            if (depth == 0) continue;  // a folder is never matched against the mask
            WideText path = prefix + name;
            if (!chain.enter(path, (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) continue;
            scan_level(path, mask, depth - 1, hits, chain, observer);
            chain.leave();
        } else {
            if (observer) observer->file_seen(observer->context, folder);
            if (mask.matches(name)) add_hit(prefix, name, name_length, hits);
        }
    } while (listing.next(&entry));
    return true;
}

// A hit in the system's code page, for the 8-bit form of the scan.
MallocPtr<char> malloced_in_code_page(const WideText& text) {
    std::string narrow = wide_to_ansi(text.data(), text.size());
    MallocPtr<char> copy(static_cast<char*>(std::malloc(narrow.size() + 1)));
    if (copy) std::memcpy(copy.get(), narrow.c_str(), narrow.size() + 1);
    return copy;
}

}  // namespace

// _stat would do, but the C runtime takes a path's last byte for a separator
// even when it is the trail byte of a double-byte character ("\x83\x5C" is
// a katakana letter in code page 932), and such a folder would never be
// scanned; nor can it name a folder the code page cannot spell. The same
// rule, by characters, with the platform's attribute query.
bool is_directory(const WideText& path) {
    if (!directory_query_allowed(path)) {
        errno = ENOENT;
        return false;
    }
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return false;
    }
    errno = (attributes & FILE_ATTRIBUTE_READONLY) ? EACCES : 0;
    return true;
}

bool is_directory(const char* path) {
    if (!path || !directory_query_allowed(path, is_system_lead_byte)) {
        errno = ENOENT;
        return false;
    }
    return is_directory(ansi_to_wide_text(path));
}

int scan_folder(const WideText& folder, const WideText& mask, std::vector<WideText>* out, int depth,
                const ScanObserver* observer) {
    if (!out) {
        errno = EINVAL;
        return -1;
    }
    out->clear();
    if (!is_directory(folder)) {
        errno = ENOTDIR;
        return -1;
    }
    Hits hits;
    try {
        FolderChain chain;
        chain.enter(folder, false);
        NameMask exact(mask.c_str(), nullptr);
        scan_level(folder, exact, depth, hits, chain, observer);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
    if (hits.size() > INT_MAX) {
        errno = ENOMEM;
        return -1;
    }
    *out = std::move(hits);
    return static_cast<int>(out->size());
}

FolderScan scan_folder_entry(const WideText& folder, const WideText& mask, const ScanObserver* observer,
                             const WideChar* upper_case) {
    FolderScan scan;
    errno = 0;
    int directory_error = is_directory(folder) ? errno : (errno ? errno : ENOENT);
    bool listed = false;
    if (directory_error == 0 || directory_error == EACCES) {
        try {
            FolderChain chain;
            chain.enter(folder, false);
            NameMask name_mask(mask.c_str(), upper_case);
            listed = scan_level(folder, name_mask, -1, scan.hits, chain, observer);
        } catch (const std::bad_alloc&) {
            // Memory ran out: what was found is dropped, and the folder
            // counts as one that could not be read.
            scan.hits = Hits();
            listed = false;
        }
    }
    scan.outcome = folder_outcome(directory_error, listed, scan.hits.size());
    return scan;
}

int scan_folder(const char* folder, const char* mask, char*** out, int depth) {
    if (!out) {
        errno = EINVAL;
        return -1;
    }
    *out = nullptr;
    if (!folder || !is_directory(folder)) {
        errno = ENOTDIR;
        return -1;
    }
    std::vector<WideText> hits;
    try {
        int count = scan_folder(ansi_to_wide_text(folder), ansi_to_wide_text(mask ? mask : ""), &hits, depth);
        if (count <= 0) return count;
        MallocPtr<char*> array(static_cast<char**>(std::calloc(hits.size(), sizeof(char*))));
        if (!array) throw std::bad_alloc();
        for (std::size_t i = 0; i < hits.size(); ++i) {
            MallocPtr<char> hit = malloced_in_code_page(hits[i]);
            if (!hit) {
                for (std::size_t j = 0; j < i; ++j) std::free(array.get()[j]);
                throw std::bad_alloc();
            }
            array.get()[i] = hit.release();
        }
        *out = array.release();
        return count;
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
}
