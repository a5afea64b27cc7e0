#include "report_code_page.h"

#include <algorithm>

#include "../text/code_page.h"
#include "section_list.h"

namespace {

bool plain_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<unsigned> stated_code_page(const ReportRecord& report) {
    for (const ReportSection* section : report_sections())
        if (section->stated_code_page)
            if (std::optional<unsigned> code_page = section->stated_code_page(report)) return code_page;
    return std::nullopt;
}

void for_each_report_text(ReportRecord* report, const ReportTextVisit& visit) {
    for (const ReportSection* section : report_sections())
        if (section->visit_texts) section->visit_texts(report, visit);
    for (auto& line : report->other_lines) visit(line);
}

void decode_report_texts(ReportRecord* report, unsigned code_page) {
    for_each_report_text(report, [code_page](std::string& text) {
        if (!plain_ascii(text)) text = decode_code_page(code_page, text);
    });
    report->code_page = code_page;
}

void limit_report_to_code_page(ReportRecord* report, unsigned code_page) {
    for_each_report_text(report, [code_page](std::string& text) {
        if (!plain_ascii(text)) text = utf8_as_code_page_writes(code_page, text);
    });
    report->code_page = code_page;
}

void match_code_pages(ReportRecord* a, ReportRecord* b) {
    if (a->code_page && !b->code_page) limit_report_to_code_page(b, *a->code_page);
    if (b->code_page && !a->code_page) limit_report_to_code_page(a, *b->code_page);
}
