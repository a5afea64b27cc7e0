#pragma once

// What a 32-bit program under WoW64 sees of the file system: the redirection
// of the system folder, and the ways around it. The 64-bit program and a
// 32-bit one on 32-bit Windows see every path as it is.

#include <string>

#include "../text/wide_char.h"

using WideText = std::basic_string<WideChar>;

// Whether this process is a 32-bit one running on 64-bit Windows. False when
// the platform has no IsWow64Process or the call fails.
bool running_under_wow64();

// While one lives, this thread's file look-ups in the 32-bit program under
// WoW64 see the 64-bit system's own folders (System32 is not sent to
// SysWOW64). Keep it to the one query that needs it: the platform loads
// DLLs through the same redirection. Does nothing in the 64-bit program and
// where the platform has no such switch or refuses it.
class NativeSystemFolders {
public:
    NativeSystemFolders();
    ~NativeSystemFolders();
    NativeSystemFolders(const NativeSystemFolders&) = delete;
    NativeSystemFolders& operator=(const NativeSystemFolders&) = delete;

private:
    void* old_value_ = nullptr;
    bool switched_off_ = false;
};

// The same file through the 64-bit system folder's alias ("Sysnative"), for
// a 32-bit program under WoW64 that must reach the 64-bit system folder
// without switching the redirection off; any other path, and any path in
// every other program, unchanged.
WideText native_system_alias(const WideText& path);

// The file a path reaches in this process: for the 32-bit program under
// WoW64 with the redirection on, a path into the system folder names the
// same file in SysWOW64 (the folder's exempt subfolders, and the
// redirection's other target regedit.exe, as the platform documents them);
// any other path, and any path in every other program, unchanged. A report
// line then names the file it describes.
WideText path_as_read(const WideText& path);

// The file a path reaches in a 32-bit process on 64-bit Windows, whichever
// program asks: the mapping above without the check of this process's kind.
// A 32-bit process's loader names its system modules in System32; the
// 64-bit program reads them in SysWOW64. Unchanged on 32-bit Windows, which
// has no SysWOW64.
WideText path_as_32_bit_process_reads(const WideText& path);
