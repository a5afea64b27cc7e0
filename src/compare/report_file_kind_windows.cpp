#include <windows.h>

#include <string>

#include "../support/windows_handles.h"
#include "report_file_kind.h"

namespace {

std::string full_path_of(const std::string& name) {
    DWORD size = GetFullPathNameA(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return {};
    std::string full(size, '\0');
    DWORD length = GetFullPathNameA(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return {};
    full.resize(length);
    return full;
}

}  // namespace

ReportFileFacts query_report_file(const std::string& name) {
    ReportFileFacts facts;
    // "CON", "COM1", "NUL" (in any folder, and with an extension on older
    // systems) are devices whatever folder they seem to be in; the full
    // path says so ("\\.\CON") before anything is opened. Opening the
    // console would wait for its input.
    if (is_device_namespace_path(full_path_of(name))) {
        facts.kind = ReportFileKind::device;
        return facts;
    }
    // Opened for its attributes only: no data is read, a pipe is not
    // waited on, and a file another process holds open is still seen.
    UniqueHandle file = own_file(CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return facts;
    switch (GetFileType(file.get())) {
        case FILE_TYPE_DISK: break;
        case FILE_TYPE_CHAR: facts.kind = ReportFileKind::device; return facts;
        // Wine gives a POSIX FIFO this type as well.
        case FILE_TYPE_PIPE: facts.kind = ReportFileKind::pipe; return facts;
        default: facts.kind = ReportFileKind::other; return facts;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return facts;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        facts.kind = ReportFileKind::folder;
        return facts;
    }
    facts.kind = ReportFileKind::regular;
    facts.identity = FileIdentity{info.dwVolumeSerialNumber,
                                  (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
    return facts;
}
