#pragma once

#include <functional>
#include <optional>
#include <string>

#include "report_record.h"

// A text report holds its names in the code page of the machine that wrote
// it; the JSON report holds them in Unicode. These bring both to UTF-8
// once, as a report is read, and bring a JSON report's names to what the
// text report of the same run could show, before the two are compared.

// Windows' ANSI code page of most Western machines: the code page of a text
// report that does not say its own.
inline constexpr unsigned DEFAULT_REPORT_CODE_PAGE = 1252;

// The ANSI code page the report's System details name ("Code page: ANSI
// 1251, OEM 866"), if they do.
std::optional<unsigned> stated_code_page(const ReportRecord& report);

// Calls `visit` on every text of the record that came from the machine:
// names, descriptions, versions' texts, details, unread lines. Not the
// CPUID dump, whose texts are the processor's own bytes.
void for_each_report_text(ReportRecord* report, const std::function<void(std::string&)>& visit);

// Reads every text of a text report from bytes of `code_page` into UTF-8
// and notes the code page in the record.
void decode_report_texts(ReportRecord* report, unsigned code_page);

// Brings every text of a Unicode record (a JSON report) to what a text
// report in `code_page` shows of it, "?" for what the code page lacks, and
// notes the code page in the record.
void limit_report_to_code_page(ReportRecord* report, unsigned code_page);

// When one report came in a code page and the other in Unicode, limits the
// Unicode one to that code page, so that a run's text and JSON reports
// read alike.
void match_code_pages(ReportRecord* a, ReportRecord* b);
