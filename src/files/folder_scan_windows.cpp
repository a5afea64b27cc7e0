#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "folder_scan.h"
#include "path_normalize.h"
#include "wildcard_match.h"

namespace {

// Entry paths longer than this are never entered as folders: the A
// functions cannot list below them, and the bound keeps a loop of links or
// junctions from recursing without end.
constexpr std::size_t MAX_ENTERED_PATH = 255;

// The hits of one level: a realloc'ed array growing by 32 slots.
struct Hits {
    char** items = nullptr;
    int count = 0;
    int capacity = 0;

    void release() {
        for (int i = 0; i < count; ++i) std::free(items[i]);
        std::free(items);
        *this = Hits{};
    }
    bool reserve(int needed) {
        if (needed <= capacity) return true;
        void* p = std::realloc(items, static_cast<std::size_t>(needed) * sizeof(char*));
        if (!p) return false;
        items = static_cast<char**>(p);
        capacity = needed;
        return true;
    }
    bool add_copy(const std::string& path) {
        if (count == capacity && !reserve(count + 32)) return false;
        char* copy = static_cast<char*>(std::malloc(path.size() + 1));
        if (!copy) return false;
        std::memcpy(copy, path.c_str(), path.size() + 1);
        items[count++] = copy;
        return true;
    }
    // Takes over a subfolder's hits: the whole array while this level has
    // none, else its pointers.
    bool splice(Hits& sub) {
        if (sub.count == 0) {
            sub.release();
            return true;
        }
        if (capacity == 0) {
            std::free(items);
            *this = sub;
            sub = Hits{};
            return true;
        }
        if (count + sub.count > capacity && !reserve(count + sub.count + 32)) return false;
        std::memcpy(items + count, sub.items, static_cast<std::size_t>(sub.count) * sizeof(char*));
        count += sub.count;
        std::free(sub.items);
        sub = Hits{};
        return true;
    }
};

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
    HANDLE handle = CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileInformationByHandle(handle, &info) != FALSE;
    CloseHandle(handle);
    if (!ok) return false;
    *out = FolderIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// The folders from the scan's start down to the one being listed. A link
// that leads back to one of them would repeat the whole subtree below it
// (once per link, at every level, up to the path-length bound): it is not
// entered.
struct FolderChain {
    std::vector<FolderIdentity> folders;

    // False when folder is already on the chain; otherwise it is added.
    bool enter(const std::string& folder) {
        FolderIdentity id;
        if (!identity_of(folder, &id)) {
            folders.push_back(FolderIdentity{});  // unknown: entered, bounded by the path limit
            return true;
        }
        for (const auto& f : folders)
            if (f == id && !(f == FolderIdentity{})) return false;
        folders.push_back(id);
        return true;
    }
    void leave() { folders.pop_back(); }
};

// Whether the folder's last character (not merely its last byte, which may
// be the trail byte of a double-byte character) is a "\".
bool ends_with_separator(const std::string& folder) {
    bool last_is_separator = false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        last_is_separator = folder[i] == '\\';
        if (IsDBCSLeadByte(static_cast<BYTE>(folder[i])) && i + 1 < folder.size()) {
            last_is_separator = false;
            ++i;
        }
    }
    return last_is_separator;
}

std::string entry_path(const std::string& folder, const char* name) {
    if (ends_with_separator(folder)) return folder + name;
    return folder + "\\" + name;
}

// 0 on success, -1 with errno set.
int scan_level(const std::string& folder, const char* mask, int depth, Hits* hits, FolderChain* chain) {
    std::string pattern = folder + "\\*.*";
    _finddata_t entry;
    intptr_t listing = _findfirst(pattern.c_str(), &entry);
    // A folder that cannot be listed (no right to, or gone since its parent
    // was listed) adds nothing; the scan goes on.
    if (listing == -1) return 0;
    int result = 0;
    do {
        if (std::strcmp(entry.name, ".") == 0 || std::strcmp(entry.name, "..") == 0) continue;
        std::string path = entry_path(folder, entry.name);
        if (path.size() <= MAX_ENTERED_PATH && is_directory(path.c_str())) {
            if (depth == 0) continue;  // a folder is never matched against the mask
            if (!chain->enter(path)) continue;
            Hits sub;
            int sub_result = scan_level(path, mask, depth - 1, &sub, chain);
            chain->leave();
            if (sub_result != 0) {
                sub.release();
                result = -1;
                break;
            }
            if (!hits->splice(sub)) {
                sub.release();
                errno = ENOMEM;
                result = -1;
                break;
            }
        } else if (wildcard_match(entry.name, mask, is_system_lead_byte)) {
            if (!hits->add_copy(path)) {
                errno = ENOMEM;
                result = -1;
                break;
            }
        }
    } while (_findnext(listing, &entry) == 0);
    _findclose(listing);
    return result;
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
    FolderChain chain;
    chain.enter(folder);
    if (scan_level(folder, mask ? mask : "", depth, &hits, &chain) != 0) {
        hits.release();
        return -1;
    }
    if (hits.count == 0) {
        hits.release();
        return 0;
    }
    *out = hits.items;
    return hits.count;
}
