#include "report_load.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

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

// Opens a report file, refuses one that its size already puts past the
// limit, and hands the open file to read with the size where the file tells
// one (a regular file; a device or a pipe is read until it ends or passes
// the limit).
template <typename Read>
ReportRead with_report_file(const char* path, std::string* error, std::size_t limit, Read read) {
    std::FILE* in = std::fopen(path, "rb");
    if (!in) {
        *error = std::strerror(errno);
        return ReportRead::unreadable;
    }
    std::error_code failed;
    std::uintmax_t size = std::filesystem::file_size(path, failed);
    ReportRead result;
    if (!failed && size > limit) {
        *error = too_large(limit);
        result = ReportRead::not_a_report;
    } else {
        result = read(in, failed ? std::optional<std::uintmax_t>() : std::optional<std::uintmax_t>(size));
    }
    std::fclose(in);
    return result;
}

}  // namespace

namespace {

// Reads on to the end of the input, after what *bytes holds already.
ReportRead read_report_rest(std::FILE* in, std::string* bytes, std::string* error, std::size_t limit) {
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

}  // namespace

ReportRead read_report_stream(std::FILE* in, std::string* bytes, std::string* error, std::size_t limit) {
    bytes->clear();
    return read_report_rest(in, bytes, error, limit);
}

ReportRead read_report_file(const char* path, std::string* bytes, std::string* error, std::size_t limit) {
    return with_report_file(path, error, limit, [&](std::FILE* in, std::optional<std::uintmax_t> size) {
        if (size) bytes->reserve(static_cast<std::size_t>(*size) + READ_BLOCK);
        return read_report_stream(in, bytes, error, limit);
    });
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

namespace {

// A text report's lines straight from its file, a block at a time, after
// the first block already read: the report is never held whole. A read
// that fails, or an input beyond the limit, ends the lines and is kept.
class TextReportStream {
public:
    TextReportStream(std::FILE* in, std::string first_block, std::size_t limit)
        : in_(in), block_(std::move(first_block)), total_(block_.size()), limit_(limit) {}

    bool next_line(std::string* line) {
        line->clear();
        for (;;) {
            std::size_t end = block_.find('\n', at_);
            std::size_t stop = end == std::string::npos ? block_.size() : end;
            line->append(block_, at_, stop - at_);
            at_ = stop;
            if (end != std::string::npos) {
                ++at_;
                break;
            }
            if (!read_block()) {
                if (line->empty()) return false;
                break;
            }
        }
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return true;
    }

    ReportRead result() const { return result_; }
    const std::string& error() const { return error_; }

private:
    bool read_block() {
        if (ended_) return false;
        block_.resize(READ_BLOCK);
        at_ = 0;
        errno = 0;
        std::size_t got = std::fread(block_.data(), 1, block_.size(), in_);
        block_.resize(got);
        total_ += got;
        if (total_ > limit_) {
            error_ = too_large(limit_);
            result_ = ReportRead::not_a_report;
        } else if (got < READ_BLOCK && std::ferror(in_)) {
            error_ = errno ? std::strerror(errno) : "read error";
            result_ = ReportRead::unreadable;
        }
        if (result_ != ReportRead::read) block_.clear();
        ended_ = got < READ_BLOCK || result_ != ReportRead::read;
        return !block_.empty();
    }

    std::FILE* in_;
    std::string block_;
    std::size_t at_ = 0;
    std::uintmax_t total_;
    std::size_t limit_;
    bool ended_ = false;
    ReportRead result_ = ReportRead::read;
    std::string error_;
};

}  // namespace

ReportRead load_report_stream(std::FILE* in, ReportRecord* report, std::string* error, std::size_t limit) {
    std::string first(READ_BLOCK, '\0');
    errno = 0;
    first.resize(std::fread(first.data(), 1, first.size(), in));
    if (std::ferror(in)) {
        *error = errno ? std::strerror(errno) : "read error";
        return ReportRead::unreadable;
    }
    if (first.size() > limit) {
        *error = too_large(limit);
        return ReportRead::not_a_report;
    }
    if (!looks_like_report_text(first)) {
        ReportRead read = first.size() < READ_BLOCK ? ReportRead::read : read_report_rest(in, &first, error, limit);
        if (read != ReportRead::read) return read;
        return load_report(first, report, error) ? ReportRead::read : ReportRead::not_a_report;
    }
    TextReportStream stream(in, std::move(first), limit);
    parse_report_lines([&stream](std::string* line) { return stream.next_line(line); }, report, error);
    if (stream.result() != ReportRead::read) {
        *report = ReportRecord{};
        *error = stream.error();
        return stream.result();
    }
    decode_report_texts(report, stated_code_page(*report).value_or(unstated_code_page));
    return ReportRead::read;
}

ReportRead load_report_file(const char* path, ReportRecord* report, std::string* error, std::size_t limit) {
    return with_report_file(path, error, limit, [&](std::FILE* in, std::optional<std::uintmax_t>) {
        return load_report_stream(in, report, error, limit);
    });
}

void set_unstated_code_page(unsigned code_page) { unstated_code_page = code_page; }
