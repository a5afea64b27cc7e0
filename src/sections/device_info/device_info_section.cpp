/*
 * Gives the comparer the "Device info" section: it reads the text section and the JSON "devices"
 * list into DeviceMatchRecords, pairs the matches of two reports, compares them into a ChangeList,
 * adds table rows and visits texts. The text reader walks "device no." paragraphs, each holding a
 * device line, optional details and "parents:" and "neighbourhood lev." sub-sections. The JSON
 * reader copies the entry's pattern and options into each match, which the text lacks.
 * device_info_section returns one static ReportSection that ties these functions together.
 */
#include "device_info_section.h"

#include "../../compare/change_list.h"
#include "../../compare/json_shape.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../device_details/device_details.h"
#include "../device_details/device_details_parts.h"
#include "../device_details/device_details_text_reader.h"

namespace {

constexpr std::string_view DEVICE_INFO_HEADING = "Device info";

class DeviceInfoTextReader : DeviceLinesReader {
public:
    using DeviceLinesReader::DeviceLinesReader;

    void read() {
        // A refused report, or one without the heading, adds no devices.
        if (report_->refused || !at_line(DEVICE_INFO_HEADING)) return;
        next_paragraph();
        read_devices();
    }

private:
    // The text must be the prefix, a number and then exactly ":" with nothing after it.
    static bool read_heading_number(std::string_view text, std::string_view prefix, long long* number) {
        std::string_view rest = text;
        return report_text::read_literal(rest, prefix) && report_text::read_number(rest, number) && rest == ":";
    }

    // Runs to the end or the next section's heading; blank lines are skipped, and other lines that
    // are not a device heading are kept unread.
    void read_devices() {
        long long number = 0;
        while (!done() && !at_later_heading()) {
            if (line().empty()) {
                ++at_;
                continue;
            }
            if (!read_heading_number(line(), "device no.", &number)) {
                keep_unread();
                ++at_;
                continue;
            }
            next_paragraph();
            DeviceMatchRecord match;
            // The state-line check keeps a details line, which also starts at the margin, from
            // being taken as the device; with matched true a following state line starts details.
            if (at_device_line() && !report_text::starts_with(line(), report_text::STATE_LINE)) match.device = read_device(true);
            if (report_text::starts_with(line(), report_text::STATE_LINE)) match.details = read_details();
            read_match_sections(&match);
            report_->devices.push_back(std::move(match));
        }
    }

    void read_match_sections(DeviceMatchRecord* match) {
        long long level = 0;
        while (!done()) {
            if (line().empty()) {
                ++at_;
            } else if (line() == "parents:") {
                next_paragraph();
                // "parents:" marks parents as asked even when no device line follows.
                match->parents_asked = true;
                match->parents = read_device_list();
            } else if (read_heading_number(line(), "neighbourhood lev.", &level)) {
                next_paragraph();
                NeighbourhoodRecord n;
                n.level = static_cast<long>(level);
                // "-- nobody --" leaves the neighbourhood with no devices.
                if (at_line(report_text::NOBODY_LINE))
                    next_paragraph();
                else
                    n.devices = read_device_list();
                match->neighbourhoods.push_back(std::move(n));
            } else if (report_text::starts_with(line(), "device no.") || at_later_heading()) {
                return;
            } else {
                keep_unread();
                ++at_;
            }
        }
    }
};

void read_device_info_text(TextReportPlace* place, ReportRecord* report) { DeviceInfoTextReader(place, report).read(); }

DeviceMatchRecord read_match(const ReportJson& m, const std::string& pattern, const std::string& options) {
    DeviceMatchRecord match;
    match.pattern = pattern;
    match.options = options;
    // A null hardware ID leaves the device's ID empty.
    if (!m.at("hardware_id").is_null()) match.device.hardware_id = m.at("hardware_id").get<std::string>();
    match.device.description = text_or_null(m, "description");
    if (!m.at("details").is_null()) {
        match.details = read_device_details_json(m.at("details"));
        // The instance ID is a member of the match, not of its details, and is kept only when
        // details exist.
        match.details->instance = instance_id_json(m);
    }
    // Null parents mean they were not asked for.
    match.parents_asked = !m.at("parents").is_null();
    if (match.parents_asked) match.parents = read_listed_devices_json(m.at("parents"));
    for (const ReportJson& n : json_array(m.at("neighbourhoods")))
        match.neighbourhoods.push_back({json_i32(n.at("level")), read_listed_devices_json(n.at("devices"))});
    return match;
}

void read_device_entry(const ReportJson& entry, ReportRecord* report) {
    // Each match gets its entry's pattern and options, so the comparison can tell entries apart.
    std::string pattern = entry.at("pattern").get<std::string>();
    std::string options = entry.at("options").get<std::string>();
    for (const ReportJson& m : json_array(entry.at("matches"))) report->devices.push_back(read_match(m, pattern, options));
}

void compare_parents(const DeviceMatchRecord& x, const DeviceMatchRecord& y, const std::string& subject,
                     ChangeList& out) {
    // When only one side asked for parents, one "asked" change is written and the chains are not
    // compared.
    if (x.parents_asked != y.parents_asked) {
        out.add(subject, "parents", x.parents_asked ? ChangeValue("asked") : ChangeValue(), y.parents_asked ? ChangeValue("asked") : ChangeValue());
        return;
    }
    // A parent chain is an order: compared level by level.
    std::size_t levels = std::max(x.parents.size(), y.parents.size());
    for (std::size_t i = 0; i < levels; ++i) {
        auto at = [&](const DeviceMatchRecord& m) {
            return i < m.parents.size() ? ChangeValue(device_text(m.parents[i])) : ChangeValue();
        };
        out.add(subject, "parent " + change_number(static_cast<long long>(i + 1)), at(x), at(y));
    }
}

void compare_neighbourhoods(const DeviceMatchRecord& x, const DeviceMatchRecord& y, const std::string& subject,
                            ChangeList& out) {
    // Neighbourhoods pair by level; a level present on one side only is one "asked" change.
    std::function<std::string(const NeighbourhoodRecord&)> key = [](const NeighbourhoodRecord& n) {
        return change_number(n.level);
    };
    pair_up<NeighbourhoodRecord>(x.neighbourhoods, y.neighbourhoods, key,
                                 [&](const NeighbourhoodRecord* p, const NeighbourhoodRecord* q) {
        std::string field = "neighbourhood lev." + change_number((p ? p : q)->level);
        if (p && q)
            compare_device_list(p->devices, q->devices, subject, field, out);
        else
            out.add(subject, field, p ? ChangeValue("asked") : ChangeValue(), q ? ChangeValue("asked") : ChangeValue());
    });
}

void compare_device_details(const DeviceMatchRecord& x, const DeviceMatchRecord& y, const std::string& subject,
                            ChangeList& out) {
    // When either side lacks details only the state is compared, empty on the side without them.
    if (!x.details || !y.details) {
        out.add(subject, "state", x.details ? ChangeValue(x.details->state) : ChangeValue(),
                y.details ? ChangeValue(y.details->state) : ChangeValue());
        return;
    }
    compare_details_record(*x.details, *y.details, subject, out);
}

void compare_devices(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("devices");
    // Matches are told apart by their [devices] entry where both reports
    // name it; the text report does not, and then the hardware ID alone
    // pairs them.
    auto all_named = [](const ReportRecord& r) {
        for (const auto& m : r.devices)
            if (!m.pattern) return false;
        return true;
    };
    // Keying by entry needs every match of both reports to have a pattern; the JSON reader always
    // sets one and the text reader never does, so a text report on either side falls back to the
    // hardware ID.
    bool by_entry = all_named(a) && all_named(b);
    std::function<std::string(const DeviceMatchRecord&)> key = [&](const DeviceMatchRecord& m) {
        std::string id = printed_hardware_id(m.device.hardware_id);
        // E.g. pattern "PCI*", no options and ID X give the key "PCI*\n\nX".
        return by_entry ? *m.pattern + "\n" + m.options.value_or("") + "\n" + id : id;
    };
    pair_up<DeviceMatchRecord>(a.devices, b.devices, key, [&](const DeviceMatchRecord* x, const DeviceMatchRecord* y) {
        const DeviceMatchRecord& any = x ? *x : *y;
        std::string subject = printed_hardware_id(any.device.hardware_id);
        if (by_entry) {
            std::string options = any.options.value_or("");
            // Options follow the pattern after a comma only when not empty.
            subject += " [" + *any.pattern + (options.empty() ? "" : "," + options) + "]";
        }
        // A match in only one report gives a single line with an empty field, "matched" against
        // "not matched".
        if (!x || !y) {
            out.add(subject, "", x ? ChangeValue("matched") : ChangeValue("not matched"), y ? ChangeValue("matched") : ChangeValue("not matched"));
            return;
        }
        out.add(subject, "description", x->device.description, y->device.description);
        compare_device_details(*x, *y, subject, out);
        compare_parents(*x, *y, subject, out);
        compare_neighbourhoods(*x, *y, subject, out);
    });
}

void add_device_info_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    for (const DeviceMatchRecord& match : report.devices) {
        TableRow& row = rows->emplace_back();
        row.machine = machine;
        row.section = "devices";
        // The entry column is only filled when the pattern is known, that is, from a JSON report.
        if (match.pattern) {
            std::string options = match.options.value_or("");
            row.entry = *match.pattern + (options.empty() ? "" : "," + options);
        }
        fill_device_row(match.device, match.details ? &*match.details : nullptr, &row);
    }
}

void visit_device_info_texts(ReportRecord* report, const ReportTextVisit& visit) {
    for (auto& m : report->devices) {
        // Each text of a match is handed to visit in place: pattern, options, device, details,
        // parents and neighbourhood devices.
        visit_optional_text(m.pattern, visit);
        visit_optional_text(m.options, visit);
        visit_device_texts(m.device, visit);
        if (m.details) visit_details_texts(*m.details, visit);
        for (auto& parent : m.parents) visit_device_texts(parent, visit);
        for (auto& n : m.neighbourhoods)
            for (auto& d : n.devices) visit_device_texts(d, visit);
    }
}

}  // namespace

const ReportSection& device_info_section() {
    // Built once on first call; every call returns the same section.
    static const ReportSection section{
        .change_headings = {{"devices", "Device info", device_change_line}},
        .text_heading = DEVICE_INFO_HEADING.data(),
        .read_text = read_device_info_text,
        .json_list = "devices",
        .read_json_entry = read_device_entry,
        .compare = compare_devices,
        .add_table_rows = add_device_info_rows,
        .visit_texts = visit_device_info_texts,
    };
    return section;
}
