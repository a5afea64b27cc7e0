#include "report_code_page.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "../text/code_page.h"

namespace {

using Visit = std::function<void(std::string&)>;

void visit_optional(std::optional<std::string>& text, const Visit& visit) {
    if (text) visit(*text);
}

// A map's names are texts too; a changed name moves the entry.
void visit_map(std::map<std::string, std::string>& map, const Visit& visit) {
    std::map<std::string, std::string> visited;
    for (auto& [name, value] : map) {
        std::string key = name;
        visit(key);
        visit(value);
        visited.emplace(std::move(key), std::move(value));
    }
    map = std::move(visited);
}

void visit_file(FileRecord& f, const Visit& visit) {
    visit(f.path);
    visit_optional(f.file_version, visit);
    visit_optional(f.file_version_string, visit);
    visit_optional(f.module_info_version, visit);
    visit_optional(f.special_build_text, visit);
    visit(f.raw);
    visit_optional(f.sha256, visit);
    if (f.signature) {
        SignatureRecord& s = *f.signature;
        visit(s.verdict);
        for (auto* line : {&s.signer, &s.signed_at, &s.issuer, &s.thumbprint, &s.catalog}) visit_optional(*line, visit);
    }
    visit_map(f.details, visit);
    visit_optional(f.entry, visit);
    visit_optional(f.relative, visit);
}

void visit_device(DeviceLine& d, const Visit& visit) {
    visit(d.hardware_id);
    visit_optional(d.description, visit);
}

void visit_details(DeviceDetailsRecord& d, const Visit& visit) {
    visit(d.state);
    visit_optional(d.instance, visit);
    visit_optional(d.service, visit);
    if (d.file) visit_file(*d.file, visit);
    if (d.package)
        for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) visit_optional((*d.package).*field.member, visit);
    if (d.service_state) {
        visit_optional(d.service_state->start, visit);
        visit_optional(d.service_state->status, visit);
    }
    visit_map(d.details, visit);
}

bool plain_ascii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::optional<unsigned> stated_code_page(const ReportRecord& report) {
    if (!report.system_details) return std::nullopt;
    for (const auto& [name, value] : report.system_details->facts) {
        if (name != "Code page" || value.rfind("ANSI ", 0) != 0) continue;
        const char* digits = value.c_str() + 5;
        char* end = nullptr;
        unsigned long number = std::strtoul(digits, &end, 10);
        if (end != digits && number > 0 && number <= 0xFFFF) return static_cast<unsigned>(number);
    }
    return std::nullopt;
}

void for_each_report_text(ReportRecord* report, const Visit& visit) {
    visit(report->tool_version);
    visit_optional(report->machine, visit);
    visit_optional(report->machine_id, visit);
    if (report->system_details)
        for (auto& fact : report->system_details->facts) visit(fact.second);
    report->files.update([&visit](FileRecord& f) { visit_file(f, visit); });
    report->folders.update([&visit](FileRecord& f) { visit_file(f, visit); });
    for (auto& m : report->devices) {
        visit_optional(m.pattern, visit);
        visit_optional(m.options, visit);
        visit_device(m.device, visit);
        if (m.details) visit_details(*m.details, visit);
        for (auto& parent : m.parents) visit_device(parent, visit);
        for (auto& n : m.neighbourhoods)
            for (auto& d : n.devices) visit_device(d, visit);
    }
    if (report->problem_devices)
        for (auto& p : report->problem_devices->devices) {
            visit_device(p.device, visit);
            visit_details(p.details, visit);
        }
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
