#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "report_record.h"

// The largest report wzcompare reads. A report of a large machine with
// hashes and signatures of every file runs to some hundreds of megabytes;
// anything larger, or endless (a device such as /dev/zero), is no report,
// and reading stops there instead of holding it all.
inline constexpr std::size_t REPORT_SIZE_LIMIT = std::size_t{512} << 20;  // 512 MiB

enum class ReportRead { read, unreadable, not_a_report };

// Reads a report's bytes from a stream, a block at a time: not_a_report,
// with the reason in *error, once the input goes beyond `limit` or when its
// first block is no report's start; unreadable, with the system's reason,
// when a read fails.
ReportRead read_report_stream(std::FILE* in, std::string* bytes, std::string* error,
                              std::size_t limit = REPORT_SIZE_LIMIT);

// The same for a file by its path: a file that says it is larger than the
// limit is refused unread, and one that says its size gets its buffer in
// one piece.
ReportRead read_report_file(const char* path, std::string* bytes, std::string* error,
                            std::size_t limit = REPORT_SIZE_LIMIT);

// Reads a report of either kind: the JSON report or the text report. False,
// with the reason in *error, for anything else. A text report's texts come
// out in UTF-8, read from its own code page (its System details say it), or
// else from the one set below.
bool load_report(std::string_view bytes, ReportRecord* report, std::string* error);

// Reads the report of a file by its path, as read_report_file and
// load_report do together (the same outcomes and reasons), but a text
// report a line at a time, never its bytes whole: what stays is the record.
ReportRead load_report_file(const char* path, ReportRecord* report, std::string* error,
                            std::size_t limit = REPORT_SIZE_LIMIT);
// The same from a stream, whose size is not known before its end.
ReportRead load_report_stream(std::FILE* in, ReportRecord* report, std::string* error,
                              std::size_t limit = REPORT_SIZE_LIMIT);

// The code page of a text report that does not name its own (wzcompare
// --codepage); 1252 until set.
void set_unstated_code_page(unsigned code_page);
