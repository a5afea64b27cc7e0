#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/folder_scan.h"
#include "files/path_normalize.h"
#include "temp_folder.h"

namespace {

std::string normalized(const char* src) {
    char* out = nullptr;
    EXPECT_TRUE(normalize_path(src, &out));
    std::string text = out ? out : "<null>";
    std::free(out);
    return text;
}

TEST(NormalizePathWindows, ExpandsEnvironmentReferencesForReal) {
    char root[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableA("SystemRoot", root, MAX_PATH), 0u);
    EXPECT_EQ(normalized("%SystemRoot%/system32//drivers"), std::string(root) + "\\system32\\drivers");
    EXPECT_EQ(normalized("%NO_SUCH_VARIABLE_HERE%\\x"), "%NO_SUCH_VARIABLE_HERE%\\x");
    EXPECT_EQ(normalized(""), "");
    EXPECT_FALSE(normalize_path("C:\\", nullptr));
}

// A tree made under a temporary folder, removed on the way out.
class Tree {
public:
    Tree() : root_(temp_.file("tree")) { CreateDirectoryA(root_.c_str(), nullptr); }
    ~Tree() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            std::wstring path = long_form(*it);
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(path.c_str())) RemoveDirectoryW(path.c_str());
        }
        RemoveDirectoryA(root_.c_str());
    }
    // Paths past the platform's usual limit are made through the W
    // functions and "\\?\" (the tree's names are ASCII).
    static std::wstring long_form(const std::string& path) {
        std::wstring wide(path.begin(), path.end());
        return path.size() >= 240 ? L"\\\\?\\" + wide : wide;
    }

    std::string folder(const std::string& relative) {
        std::string path = root_ + "\\" + relative;
        CreateDirectoryW(long_form(path).c_str(), nullptr);
        made_.push_back(path);
        return path;
    }
    std::string file(const std::string& relative, DWORD attributes = 0) {
        std::string path = root_ + "\\" + relative;
        HANDLE h = CreateFileW(long_form(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        CloseHandle(h);
        if (attributes) SetFileAttributesW(long_form(path).c_str(), attributes);
        made_.push_back(path);
        return path;
    }
    const std::string& root() const { return root_; }

private:
    TempFolder temp_;
    std::string root_;
    std::vector<std::string> made_;
};

std::vector<std::string> scan(const std::string& folder, const char* mask, int depth, int* result = nullptr) {
    char** hits = nullptr;
    int n = scan_folder(folder.c_str(), mask, &hits, depth);
    if (result) *result = n;
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(hits[i]);
        std::free(hits[i]);
    }
    std::free(hits);
    return out;
}

// Names in one folder as the platform lists them, "." and ".." left out:
// the order the scan must keep.
std::vector<std::string> listing_order(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = data.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

TEST(ScanFolder, DepthFirstWithSubfolderHitsSplicedIn) {
    Tree t;
    t.file("a.dll");
    t.folder("m.dll");  // a folder whose name matches: entered, never returned
    t.file("m.dll\\inner.dll");
    t.folder("sub");
    t.file("sub\\b.dll");
    t.file("sub\\skip.txt");
    t.folder("sub\\deep");
    t.file("sub\\deep\\c.dll");
    t.file("z.dll");
    t.file("hidden.dll", FILE_ATTRIBUTE_HIDDEN);
    t.file("readonly.dll", FILE_ATTRIBUTE_READONLY);
    t.file("system.dll", FILE_ATTRIBUTE_SYSTEM);

    // Expected: each folder's entries in listing order, a subfolder's hits
    // where the subfolder stands.
    std::vector<std::string> expected;
    auto walk = [&](auto&& self, const std::string& folder) -> void {
        for (const std::string& name : listing_order(folder)) {
            std::string path = folder + "\\" + name;
            if (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY)
                self(self, path);
            else if (name.size() > 4 && name.substr(name.size() - 4) == ".dll")
                expected.push_back(path);
        }
    };
    walk(walk, t.root());
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(scan(t.root(), "*.dll", -1), expected);
}

TEST(ScanFolder, DepthLimitsTheLevelsEntered) {
    Tree t;
    t.file("top.dll");
    t.folder("one");
    t.file("one\\first.dll");
    t.folder("one\\two");
    t.file("one\\two\\second.dll");
    EXPECT_EQ(scan(t.root(), "*.dll", 0), std::vector<std::string>{t.root() + "\\top.dll"});
    EXPECT_EQ(scan(t.root(), "*.dll", 1).size(), 2u);
    EXPECT_EQ(scan(t.root(), "*.dll", 2).size(), 3u);
    EXPECT_EQ(scan(t.root(), "*.dll", -1).size(), 3u);
}

TEST(ScanFolder, FailuresAndEmptyResults) {
    Tree t;
    std::string empty = t.folder("empty");
    std::string file = t.file("plain.txt");
    int n = 99;
    EXPECT_TRUE(scan(empty, "*.*", -1, &n).empty());
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(scan(t.root(), "*.none", -1, &n).empty());
    EXPECT_EQ(n, 0);

    const struct { std::string folder; const char* what; } not_folders[] = {
        {t.root() + "\\missing", "missing folder"},
        {file, "a file"},
        {t.root() + "\\empty\\", "a trailing backslash"},
    };
    for (const auto& c : not_folders) {
        errno = 0;
        char** hits = reinterpret_cast<char**>(1);
        EXPECT_EQ(scan_folder(c.folder.c_str(), "*.*", &hits, -1), -1) << c.what;
        EXPECT_EQ(errno, ENOTDIR) << c.what;
        EXPECT_EQ(hits, nullptr) << c.what;
    }
    errno = 0;
    EXPECT_EQ(scan_folder(t.root().c_str(), "*.*", nullptr, -1), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST(ScanFolder, EntriesPastTheLengthBoundKeepTheirFullPath) {
    Tree t;
    // Folders until the path nears 250 characters; below that, a folder and
    // a file whose paths pass 255.
    std::string relative = "f";
    t.folder(relative);
    while (t.root().size() + relative.size() < 240) {
        relative += "\\f";
        t.folder(relative);
    }
    std::string deep = t.folder(relative + "\\" + std::string(260 - t.root().size() - relative.size(), 'n'));
    std::string file = t.file(relative + "\\" + std::string(20, 'x') + ".dll");
    ASSERT_GT(file.size(), 255u);
    ASSERT_GT(deep.size(), 255u);
    ASSERT_NE(GetFileAttributesW(Tree::long_form(file).c_str()), INVALID_FILE_ATTRIBUTES);
    std::vector<std::string> hits = scan(t.root(), "*.dll", -1);
    // The file is reported under its whole path, never a cut one; the long
    // folder is not entered and its name does not match.
    EXPECT_EQ(hits, std::vector<std::string>{file});
}

TEST(ScanFolder, DriveRootHasOneSeparatorInEntryPaths) {
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string root = std::string(windows, 3);  // "C:\"
    std::vector<std::string> hits = scan(root, "*.ini", 0);
    for (const auto& hit : hits) EXPECT_EQ(hit.find("\\\\"), std::string::npos) << hit;
}

TEST(IsDirectory, ErrnoTellsWhatThePathIs) {
    Tree t;
    std::string folder = t.folder("dir");
    std::string file = t.file("file.txt");
    errno = -1;
    EXPECT_TRUE(is_directory(folder.c_str()));
    EXPECT_EQ(errno, 0);
    EXPECT_FALSE(is_directory(file.c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_FALSE(is_directory((t.root() + "\\nothing").c_str()));
    EXPECT_EQ(errno, ENOENT);
}

// What the C runtime's _stat says: the answer is_directory keeps in a
// single-byte code page, trailing separators and drive forms included.
// msvcrt's _stat64 itself: mingw-w64's _stat is an inline wrapper of it that,
// when the compiler does not inline it, becomes a library function of
// mingw-w64's own, which takes trailing separators differently.
bool stat_says_directory(const std::string& path) {
    struct _stat64 info;
    return _stat64(path.c_str(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

TEST(IsDirectory, AnswersAsStatInASingleByteCodePage) {
    Tree t;
    std::string folder = t.folder("dir");
    std::string file = t.file("file.txt");
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string drive(windows, 2);  // "C:"
    const std::string paths[] = {
        folder, folder + "\\", folder + "/", folder + "\\\\", folder + " ", folder + "\\ ", folder + "\\.",
        folder + "\\..", file, file + "\\", t.root(), t.root() + "\\", drive, drive + "\\", drive + "/",
        drive + ".", "\\", ".", "..", "", t.root() + "\\nothing", t.root() + "\\nothing\\",
    };
    for (const std::string& path : paths) EXPECT_EQ(is_directory(path.c_str()), stat_says_directory(path)) << path;
}

}  // namespace
