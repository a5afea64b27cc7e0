#include <sys/stat.h>

#include "report_file_kind.h"

ReportFileFacts query_report_file(const std::string& name) {
    // stat follows a link to what it names, as opening it would, and never
    // waits on a FIFO.
    struct stat st;
    ReportFileFacts facts;
    if (stat(name.c_str(), &st) != 0) return facts;
    if (S_ISREG(st.st_mode)) {
        facts.kind = ReportFileKind::regular;
        facts.identity = FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    } else if (S_ISDIR(st.st_mode)) {
        facts.kind = ReportFileKind::folder;
    } else if (S_ISFIFO(st.st_mode)) {
        facts.kind = ReportFileKind::pipe;
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        facts.kind = ReportFileKind::device;
    } else if (S_ISSOCK(st.st_mode)) {
        facts.kind = ReportFileKind::socket;
    } else {
        facts.kind = ReportFileKind::other;
    }
    return facts;
}
