#include "report_load.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "report_code_page.h"
#include "report_json_reader.h"
#include "report_text_parser.h"

namespace {

constexpr std::size_t READ_BLOCK = std::size_t{64} << 10;

unsigned unstated_code_page = DEFAULT_REPORT_CODE_PAGE;

constexpr const char* NEITHER_KIND = "neither a text report (wzresult.txt) nor a JSON report (wzresult.json)";

std::string too_large(std::size_t limit) {
    std::string size = limit % (std::size_t{1} << 20) == 0 ? std::to_string(limit >> 20) + " MiB"
                                                            : std::to_string(limit) + " bytes";
    return "not a report: more than " + size + ", the most a report can be";
}

// Whether the first bytes may begin a report: the tool's line or a JSON
// object. Blanks alone leave it open, as a JSON document may begin so.
bool may_begin_report(std::string_view start) {
    if (looks_like_report_text(start) || looks_like_report_json(start)) return true;
    if (start.substr(0, 3) == "\xEF\xBB\xBF") start.remove_prefix(3);
    return start.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

ReportRead read_report_stream(std::FILE* in, std::string* bytes, std::string* error, std::size_t limit) {
    bytes->clear();
    bool start_seen = false;
    for (;;) {
        // One byte past the limit tells an input that is larger.
        std::size_t at = bytes->size();
        std::size_t want = std::min(READ_BLOCK, limit + 1 - at);
        bytes->resize(at + want);
        errno = 0;
        std::size_t got = std::fread(bytes->data() + at, 1, want, in);
        bytes->resize(at + got);
        if (bytes->size() > limit) {
            std::string().swap(*bytes);
            *error = too_large(limit);
            return ReportRead::not_a_report;
        }
        if (got < want) {
            if (!std::ferror(in)) return ReportRead::read;
            *error = errno ? std::strerror(errno) : "read error";
            return ReportRead::unreadable;
        }
        if (!start_seen && bytes->size() >= READ_BLOCK) {
            start_seen = true;
            if (!may_begin_report(*bytes)) {
                std::string().swap(*bytes);
                *error = NEITHER_KIND;
                return ReportRead::not_a_report;
            }
        }
    }
}

ReportRead read_report_file(const char* path, std::string* bytes, std::string* error, std::size_t limit) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        *error = std::strerror(errno);
        return ReportRead::unreadable;
    }
    // Only a regular file tells its size; a device or a pipe is read until
    // it ends or passes the limit.
    std::error_code failed;
    std::uintmax_t size = std::filesystem::file_size(path, failed);
    ReportRead result;
    if (!failed && size > limit) {
        *error = too_large(limit);
        result = ReportRead::not_a_report;
    } else {
        if (!failed) bytes->reserve(static_cast<std::size_t>(size) + READ_BLOCK);
        result = read_report_stream(in, bytes, error, limit);
    }
    std::fclose(in);
    return result;
}

bool load_report(std::string_view bytes, ReportRecord* report, std::string* error) {
    if (looks_like_report_json(bytes)) return read_report_json(bytes, report, error);
    if (looks_like_report_text(bytes)) {
        if (!parse_report_text(bytes, report, error)) return false;
        decode_report_texts(report, stated_code_page(*report).value_or(unstated_code_page));
        return true;
    }
    *error = NEITHER_KIND;
    return false;
}

void set_unstated_code_page(unsigned code_page) { unstated_code_page = code_page; }
