#pragma once

#include <windows.h>

#include <string>

// A fresh folder under the system's temporary folder, removed with its files
// (one level) when the object goes.
class TempFolder {
public:
    TempFolder() {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // Made by the directory's own creation, which is atomic: the test
        // programs of both builds run at once in one prefix, and a name that
        // another process takes first is passed over.
        static unsigned counter = 0;
        for (;;) {
            std::string name = std::string(base) + "wzt" + std::to_string(GetCurrentProcessId()) + "_" +
                               std::to_string(++counter);
            if (CreateDirectoryA(name.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) {
                path_ = name;
                break;
            }
        }
    }
    ~TempFolder() {
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((path_ + "\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::string entry = path_ + "\\" + data.cFileName;
                SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(entry.c_str());
            } while (FindNextFileA(find, &data));
            FindClose(find);
        }
        RemoveDirectoryA(path_.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(const char* name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};
