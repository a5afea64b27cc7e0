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
#include "folder_scan.h"
#include "path_normalize.h"
#include "wildcard_match.h"

namespace {

// Entry paths longer than this are never entered as folders: the A
// functions cannot list below them, and the bound keeps a loop of links or
// junctions from recursing without end.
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

bool identity_of(const std::string& folder, FolderIdentity* out) {
    UniqueHandle handle = own_file(CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    bool enter(const std::string& folder, bool reparse_point) {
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
        std::string path;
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

// Whether the folder's last character (not merely its last byte, which may
// be the trail byte of a double-byte character) is a "\".
bool ends_with_separator(const std::string& folder) {
    bool last_is_separator = false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        last_is_separator = folder[i] == '\\';
        if (is_system_lead_byte(static_cast<unsigned char>(folder[i])) && i + 1 < folder.size()) {
            last_is_separator = false;
            ++i;
        }
    }
    return last_is_separator;
}

// What an entry's name is appended to: the folder with one "\" after it.
std::string entry_prefix(const std::string& folder) {
    return ends_with_separator(folder) ? folder : folder + "\\";
}

// A folder's listing, closed on every path. The names and attributes are
// those of the C runtime's _findfirst (FindFirstFileA), asked for without
// the short 8.3 names, which the scan never reads and Wine computes for every
// entry, and in large batches. Systems before Windows 7 know neither option
// and get the plain listing.
class Listing {
public:
    Listing(const std::string& pattern, WIN32_FIND_DATAA* entry)
        : handle_(FindFirstFileExA(pattern.c_str(), FindExInfoBasic, entry, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH)) {
        if (handle_ == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER)
            handle_ = FindFirstFileA(pattern.c_str(), entry);
    }
    ~Listing() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAA* entry) const { return FindNextFileA(handle_, entry) != 0; }

private:
    HANDLE handle_;
};

// The listing's own attributes answer as the directory test does, without a
// query per entry; a name that ends in a blank or a dot is asked about by
// path, as before, since the platform's path rules drop those from a path.
bool entry_is_directory(const WIN32_FIND_DATAA& entry, std::size_t n, const std::string& prefix) {
    if (n > 0 && entry.cFileName[n - 1] != ' ' && entry.cFileName[n - 1] != '.')
        return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return is_directory((prefix + entry.cFileName).c_str());
}

// The hits are made in the form the caller takes them, malloc'ed texts,
// so that a long list is never held twice.
using Hits = std::vector<MallocPtr<char>>;

void add_hit(const std::string& prefix, const char* name, std::size_t name_length, Hits& hits) {
    MallocPtr<char> hit(static_cast<char*>(std::malloc(prefix.size() + name_length + 1)));
    if (!hit) throw std::bad_alloc();
    std::memcpy(hit.get(), prefix.data(), prefix.size());
    std::memcpy(hit.get() + prefix.size(), name, name_length + 1);
    hits.push_back(std::move(hit));
}

// Adds the hits of folder to hits, depth first, subfolder hits where the
// subfolder stands. May throw std::bad_alloc.
void scan_level(const std::string& folder, const char* mask, int depth, Hits& hits,
                FolderChain& chain, const ScanObserver* observer) {
    WIN32_FIND_DATAA entry;
    Listing listing(folder + "\\*.*", &entry);
    // A folder that cannot be listed (no right to, or gone since its parent
    // was listed) adds nothing; the scan goes on.
    if (!listing.open()) return;
    const std::string prefix = entry_prefix(folder);
    do {
        const char* name = entry.cFileName;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        // The entry's path is built only for a folder and a hit: most
        // entries are files that do not match.
        std::size_t name_length = std::strlen(name);
        if (prefix.size() + name_length <= MAX_ENTERED_PATH && entry_is_directory(entry, name_length, prefix)) {
            if (depth == 0) continue;  // a folder is never matched against the mask
            std::string path = prefix + name;
            if (!chain.enter(path, (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)) continue;
            scan_level(path, mask, depth - 1, hits, chain, observer);
            chain.leave();
        } else {
            if (observer) observer->file_seen(observer->context, folder);
            if (wildcard_match(name, mask, is_system_lead_byte)) add_hit(prefix, name, name_length, hits);
        }
    } while (listing.next(&entry));
}

// The hits as the caller takes them: a malloc'ed array of the texts. False
// when memory ran out (the texts stay with hits then).
bool to_malloced_array(Hits& hits, char*** out) {
    MallocPtr<char*> array(static_cast<char**>(std::calloc(hits.size(), sizeof(char*))));
    if (!array) return false;
    for (std::size_t i = 0; i < hits.size(); ++i) array.get()[i] = hits[i].release();
    *out = array.release();
    return true;
}

}  // namespace

// _stat would do, but the C runtime takes a path's last byte for a separator
// even when it is the trail byte of a double-byte character ("\x83\x5C" is
// a katakana letter in code page 932), and such a folder would never be
// scanned. The same rule, by characters, with the platform's attribute query.
bool is_directory(const char* path) {
    if (!path || !directory_query_allowed(path, is_system_lead_byte)) {
        errno = ENOENT;
        return false;
    }
    DWORD attributes = GetFileAttributesA(path);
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

int scan_folder(const char* folder, const char* mask, char*** out, int depth) {
    return scan_folder(folder, mask, out, depth, nullptr);
}

int scan_folder(const char* folder, const char* mask, char*** out, int depth, const ScanObserver* observer) {
    if (!out) {
        errno = EINVAL;
        return -1;
    }
    *out = nullptr;
    if (!folder || !is_directory(folder)) {
        errno = ENOTDIR;
        return -1;
    }
    Hits hits;
    try {
        FolderChain chain;
        chain.enter(folder, false);
        scan_level(folder, mask ? mask : "", depth, hits, chain, observer);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
    if (hits.empty()) return 0;
    if (hits.size() > INT_MAX || !to_malloced_array(hits, out)) {
        errno = ENOMEM;
        return -1;
    }
    return static_cast<int>(hits.size());
}
