#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a name given to wzcompare stands for, found without opening it for
// reading: opening a FIFO that nobody writes, or a console, waits for ever.
enum class ReportFileKind { regular, folder, pipe, device, socket, other, unknown };

// The same file whatever name reaches it: the device and inode on POSIX,
// the volume's serial number and the file index on Windows.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const FileIdentity& other) const = default;
};

struct ReportFileFacts {
    ReportFileKind kind = ReportFileKind::unknown;  // unknown: the system could not say (a missing file)
    std::optional<FileIdentity> identity;           // a regular file's
};

// The platform's answer (report_file_kind_host.cpp, _windows.cpp).
ReportFileFacts query_report_file(const std::string& name);

// Why a report is not read from a file of this kind, or nothing when it may
// be. A file whose kind is unknown is tried, so that the reading names the
// system's own reason (a missing file).
std::optional<std::string> kind_refusal(ReportFileKind kind);

// Whether a full Windows path (GetFullPathName's) names something in the
// device namespace other than a file on a drive or share: "\\.\CON" for
// "CON", "\\.\pipe\name", "\\.\COM1". "\\?\C:\..." and "\\?\UNC\..." are files.
bool is_device_namespace_path(std::string_view full_path);
