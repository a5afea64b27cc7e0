// The report line's reads of a file that another program holds, or that
// fails while it is read: the open that shares with writers, the view whose
// fault is survived, and the hash that counts what it read.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "files/file_hash_windows.h"
#include "files/file_queries_windows.h"
#include "temp_folder.h"

namespace {

std::wstring wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void write_file(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// Another program's handle on the file: writing with readers allowed, or alone.
UniqueHandle hold(const std::string& path, DWORD share) {
    return own_file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(FileReads, FilesHeldByOthers) {
    TempFolder folder;
    std::string path = folder.file("held.dll");
    write_file(path, std::string("MZ") + std::string(5000, 'x'));
    {
        UniqueHandle writer = hold(path, FILE_SHARE_READ);
        ASSERT_TRUE(writer);
        MappedFile file(wide(path).c_str());
        EXPECT_TRUE(file.opened());
        EXPECT_EQ(file.size(), 5002u);
        ASSERT_NE(file.pe().bytes, nullptr);
        EXPECT_EQ(file.pe().bytes[1], 'Z');
    }
    {
        UniqueHandle owner = hold(path, 0);
        ASSERT_TRUE(owner);
        MappedFile file(wide(path).c_str());
        EXPECT_FALSE(file.opened());
        EXPECT_EQ(file.open_error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(file.pe().bytes, nullptr);
    }
}

// Counts the faults that the view's guard passes on.
LONG passed_on = 0;
LONG CALLBACK count_and_go_on(EXCEPTION_POINTERS*) {
    ++passed_on;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// The in-page error Windows raises when a view's page cannot be read (a
// share gone away): the same record, raised here by hand.
void raise_in_page_error(const void* address) {
    ULONG_PTR parameters[3] = {0, reinterpret_cast<ULONG_PTR>(address), static_cast<ULONG_PTR>(0xC000009DL)};
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, parameters);
}

TEST(FileReads, AViewThatFaultsReadsZerosAndSaysSo) {
    TempFolder folder;
    std::string path = folder.file("shared.bin");
    write_file(path, std::string(70000, 'a'));
    MappedFile file(wide(path).c_str());
    ASSERT_NE(file.pe().bytes, nullptr);
    const std::uint8_t* bytes = file.pe().bytes;
    EXPECT_EQ(bytes[69999], 'a');
    EXPECT_FALSE(file.view_failed());

    // Behind the guard, so that only what it passes on arrives.
    PVOID counter = AddVectoredExceptionHandler(0, count_and_go_on);
    passed_on = 0;
    int outside = 0;
    raise_in_page_error(&outside);
    EXPECT_EQ(passed_on, 1) << "a fault outside the view is not the guard's";
    EXPECT_FALSE(file.view_failed());

    raise_in_page_error(bytes + 65536);
    EXPECT_EQ(passed_on, 1);
    EXPECT_TRUE(file.view_failed());
    EXPECT_EQ(file.pe().bytes, bytes);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[69999], 0);
    RemoveVectoredExceptionHandler(counter);
}

TEST(FileReads, HashesOnlyTheWholeFileAsItWasOpened) {
    TempFolder folder;
    std::string path = folder.file("abc.txt");
    write_file(path, "abc");
    Sha256Hasher hasher;
    MappedFile file(wide(path).c_str());
    ASSERT_TRUE(file.opened());
    FileHash whole = hasher.of_file(file.handle(), file.size());
    ASSERT_TRUE(whole.known);
    EXPECT_EQ(hex_text(whole.sha256.data(), whole.sha256.size()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Read twice from one handle: each hash starts at the first byte.
    EXPECT_EQ(hasher.of_file(file.handle(), file.size()).sha256, whole.sha256);
    // A file that is shorter or longer than when it was opened.
    EXPECT_FALSE(hasher.of_file(file.handle(), 4).known);
    EXPECT_FALSE(hasher.of_file(file.handle(), 2).known);
}

}  // namespace
