#include "change_print.h"

#include <nlohmann/json.hpp>

#include "section_list.h"

namespace {

using Value = std::optional<std::string>;

// The section's heading and line of a change, from the section that gives it.
const ChangeHeading* change_heading(const std::string& section) {
    for (const ReportSection* home : report_sections())
        for (const ChangeHeading& heading : home->change_headings)
            if (section == heading.section) return &heading;
    return nullptr;
}

std::string heading_of(const std::string& section) {
    const ChangeHeading* heading = change_heading(section);
    return heading ? heading->heading : section;
}

std::string change_line(const ReportChange& c) {
    const ChangeHeading* heading = change_heading(c.section);
    return heading && heading->line ? heading->line(c) : labelled_change_line(c);
}

std::string value_text(const Value& value) { return value ? *value : "(none)"; }

}  // namespace

std::string change_values_text(const ReportChange& c) {
    std::string values = value_text(c.old_value) + " -> " + value_text(c.new_value);
    if (c.order) values += " (" + *c.order + ")";
    return values;
}

std::string labelled_change_line(const ReportChange& c) {
    std::string label = c.field;
    if (label.size() < 9) label.append(9 - label.size(), ' ');
    return label + ": " + change_values_text(c);
}

std::string changes_text(const std::vector<ReportChange>& changes) {
    if (changes.empty()) return "No change: the reports are equal.\n";
    std::string text, section;
    for (const ReportChange& c : changes) {
        if (c.section != section) {
            if (!section.empty()) text += "\n";
            section = c.section;
            text += heading_of(section) + "\n\n";
        }
        text += change_line(c) + "\n";
    }
    return text;
}

namespace {

nlohmann::ordered_json changes_list(const std::vector<ReportChange>& changes) {
    using json = nlohmann::ordered_json;  // members in the order written
    json list = json::array();
    auto value = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
    for (const ReportChange& c : changes) {
        json change = {{"section", c.section},
                       {"subject", c.subject},
                       {"field", c.field},
                       {"old", value(c.old_value)},
                       {"new", value(c.new_value)}};
        if (c.order) change["order"] = *c.order;
        list.push_back(std::move(change));
    }
    return list;
}

// Bytes of a text report, or of a file name, that are not UTF-8 become U+FFFD.
std::string utf8_json(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string changes_json(const std::vector<ReportChange>& changes) {
    nlohmann::ordered_json document = {{"equal", changes.empty()}, {"changes", changes_list(changes)}};
    return utf8_json(document, 2) + "\n";
}

std::string baseline_name_text(const BaselineName& name) {
    return name.label == name.file ? name.file : name.label + " (" + name.file + ")";
}

std::string baseline_report_text(const BaselineName& name, const std::vector<ReportChange>& changes) {
    return "== " + baseline_name_text(name) + " ==\n\n" + changes_text(changes) + "\n";
}

std::string baseline_summary_text(const BaselineName& baseline, const BaselineCounts& counts) {
    std::string text = "Against " + baseline_name_text(baseline) + ": " + std::to_string(counts.equal) +
                       " equal, " + std::to_string(counts.different) + " different";
    if (!counts.not_read.empty()) text += ", " + std::to_string(counts.not_read.size()) + " not read";
    if (counts.skipped) text += ", " + std::to_string(counts.skipped) + " skipped (the baseline's own file)";
    return text + ".\n";
}

std::string baseline_json_start(const BaselineName& baseline) {
    std::string text = "{\"baseline\": " + utf8_json(nlohmann::ordered_json(baseline.label), -1);
    if (baseline.label != baseline.file)
        text += ", \"baseline_file\": " + utf8_json(nlohmann::ordered_json(baseline.file), -1);
    return text + ",\n\"different\": [\n";
}

std::string baseline_json_report(const BaselineName& name, const std::vector<ReportChange>& changes, bool first) {
    nlohmann::ordered_json report = {{"name", name.label}};
    if (name.label != name.file) report["file"] = name.file;
    report["changes"] = changes_list(changes);
    return (first ? "" : ",\n") + utf8_json(report, -1);
}

std::string baseline_json_end(const BaselineCounts& counts) {
    nlohmann::ordered_json not_read = nlohmann::ordered_json::array();
    for (const auto& [name, reason] : counts.not_read) not_read.push_back({{"name", name}, {"reason", reason}});
    std::string skipped = counts.skipped ? ",\n\"skipped_count\": " + std::to_string(counts.skipped) : "";
    return "\n],\n\"equal_count\": " + std::to_string(counts.equal) +
           ",\n\"different_count\": " + std::to_string(counts.different) + skipped + ",\n\"not_read\": " +
           utf8_json(not_read, -1) + "}\n";
}
