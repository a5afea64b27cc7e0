#include "report_file_kind.h"

std::optional<std::string> kind_refusal(ReportFileKind kind) {
    switch (kind) {
        case ReportFileKind::pipe: return "a named pipe (FIFO), not a report file: not opened";
        case ReportFileKind::device: return "a device, not a report file: not opened";
        case ReportFileKind::socket: return "a socket, not a report file: not opened";
        case ReportFileKind::other: return "not a regular file: not opened";
        // A folder is read as one by the runs of many reports, and fails
        // at once as a file elsewhere.
        case ReportFileKind::folder:
        case ReportFileKind::regular:
        case ReportFileKind::unknown: break;
    }
    return std::nullopt;
}

bool is_device_namespace_path(std::string_view path) {
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (path.size() < 4 || !separator(path[0]) || !separator(path[1]) || (path[2] != '.' && path[2] != '?') ||
        !separator(path[3]))
        return false;
    std::string_view rest = path.substr(4);
    bool drive = rest.size() >= 2 && rest[1] == ':' &&
                 ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z')) &&
                 (rest.size() == 2 || separator(rest[2]));
    bool unc = rest.size() >= 4 && (rest[0] == 'U' || rest[0] == 'u') && (rest[1] == 'N' || rest[1] == 'n') &&
               (rest[2] == 'C' || rest[2] == 'c') && separator(rest[3]);
    return !drive && !unc;
}
