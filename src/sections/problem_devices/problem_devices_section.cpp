/*
 * Reads the "Problem device info" section back from a report's text or JSON into a
 * ProblemDevicesRecord. It compares two such records device by device, and feeds table rows and
 * text visits from them. problem_devices_section bundles these functions into the one
 * ReportSection the comparer uses for this section. A missing record means the section was absent;
 * a record with listed false means the device list could not be had.
 */
#include "problem_devices_section.h"

#include "../../compare/change_list.h"
#include "../../compare/json_shape.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../device_details/device_details.h"
#include "../device_details/device_details_parts.h"
#include "../device_details/device_details_text_reader.h"

namespace {

constexpr std::string_view PROBLEM_DEVICES_HEADING = "Problem device info";

class ProblemDevicesTextReader : DeviceLinesReader {
public:
    using DeviceLinesReader::DeviceLinesReader;

    // "none", "unknown" (no device list), or each device in trouble: its
    // lines as a listed device's, then its details.
    void read() {
        // A refused report, or one not at this heading, leaves problem_devices unset, so the
        // section counts as absent.
        if (report_->refused || !at_line(PROBLEM_DEVICES_HEADING)) return;
        next_paragraph();
        ProblemDevicesRecord problems;
        // A device whose ID reads "unknown" or "none" has further lines.
        bool alone = line_after(1).empty();
        // Only a lone "unknown" line marks the list as not had; an "unknown" followed by more
        // lines is a device whose ID reads "unknown".
        problems.listed = !(at_line("    unknown") && alone);
        // The lone "unknown" or "none" paragraph is stepped over; after "none" the loop finds no
        // device line, and the record stays listed but empty.
        if (!problems.listed || (at_line("    none") && alone)) next_paragraph();
        while (problems.listed && at_device_line()) {
            std::size_t start = at_;
            ProblemDeviceRecord found;
            found.device = read_device(true);
            if (!report_text::starts_with(line(), report_text::STATE_LINE)) {
                // Without its state line the entry is kept as lines.
                for (std::size_t n = start; n < at_; ++n)
                    if (!lines_[n].empty()) report_->other_lines.emplace_back(lines_[n]);
                // read_device has already moved at_ past the entry, so the loop goes on with the
                // next line.
                continue;
            }
            found.details = read_details();
            problems.devices.push_back(std::move(found));
        }
        report_->problem_devices = std::move(problems);
    }
};

void read_problem_devices_text(TextReportPlace* place, ReportRecord* report) {
    ProblemDevicesTextReader(place, report).read();
}

std::optional<ProblemDevicesRecord> read_problem_devices(const ReportJson& doc) {
    // A missing member yields no record (section absent), while a null member yields one with
    // listed false.
    if (!doc.contains("problem_devices")) return std::nullopt;
    ProblemDevicesRecord problems;
    const ReportJson& list = doc.at("problem_devices");
    problems.listed = !list.is_null();
    if (problems.listed)
        for (const ReportJson& d : json_array(list)) {
            ProblemDeviceRecord found;
            // The text lists a device in trouble without an ID as "unknown".
            found.device.hardware_id = d.at("hardware_id").is_null() ? "unknown" : d.at("hardware_id").get<std::string>();
            found.device.description = text_or_null(d, "description");
            found.details = read_device_details_json(d.at("details"));
            // The text names the instance only where the driver was asked for.
            if (json_member(d.at("details"), "package")) found.details.instance = instance_id_json(d);
            problems.devices.push_back(std::move(found));
        }
    return problems;
}

void read_problem_devices_json(const ReportJson& doc, ReportRecord* report) {
    report->problem_devices = read_problem_devices(doc);
}

// Devices in trouble, paired by hardware ID: one that joins or leaves the
// list shows its state and description, one in both lists what changed.
void compare_problem_devices(const ReportRecord& a, const ReportRecord& b, ChangeList& out) {
    out.section("problem_devices");
    auto listed = [](const ReportRecord& r) { return r.problem_devices && r.problem_devices->listed; };
    // When either side has no list, a single summary line is given instead, such as "unknown"
    // against a count followed by " in trouble", or an empty value for a side without the section.
    if (!listed(a) || !listed(b)) {
        auto shown = [](const ReportRecord& r) {
            if (!r.problem_devices) return ChangeValue();
            if (!r.problem_devices->listed) return ChangeValue("unknown");
            if (r.problem_devices->devices.empty()) return ChangeValue("none");
            return ChangeValue(change_number(static_cast<long long>(r.problem_devices->devices.size())) + " in trouble");
        };
        out.add("", "Problem device info", shown(a), shown(b));
        return;
    }
    // Devices are matched by the hardware ID as printed, the same text that names each change
    // line's subject.
    std::function<std::string(const ProblemDeviceRecord&)> key = [](const ProblemDeviceRecord& d) {
        return printed_hardware_id(d.device.hardware_id);
    };
    pair_up<ProblemDeviceRecord>(a.problem_devices->devices, b.problem_devices->devices, key,
                                 [&](const ProblemDeviceRecord* x, const ProblemDeviceRecord* y) {
        std::string subject = printed_hardware_id((x ? x : y)->device.hardware_id);
        if (x && y) {
            out.add(subject, "description", x->device.description, y->device.description);
            compare_details_record(x->details, y->details, subject, out);
            return;
        }
        // A device on one side only shows its state under an empty field, then its description,
        // with the other side empty.
        out.add(subject, "", x ? ChangeValue(x->details.state) : ChangeValue(), y ? ChangeValue(y->details.state) : ChangeValue());
        out.add(subject, "description", x ? x->device.description : ChangeValue(), y ? y->device.description : ChangeValue());
    });
}

void add_problem_device_rows(const ReportRecord& report, const std::string& machine, std::vector<TableRow>* rows) {
    if (!report.problem_devices) return;
    for (const ProblemDeviceRecord& problem : report.problem_devices->devices) {
        // One row per device in trouble, in the record's order; an absent section adds none.
        TableRow& row = rows->emplace_back();
        row.machine = machine;
        row.section = "problem_devices";
        fill_device_row(problem.device, &problem.details, &row);
    }
}

// Offers each device's listing texts and then its details texts to the visitor; an absent section
// offers nothing.
void visit_problem_device_texts(ReportRecord* report, const ReportTextVisit& visit) {
    if (!report->problem_devices) return;
    for (auto& p : report->problem_devices->devices) {
        visit_device_texts(p.device, visit);
        visit_details_texts(p.details, visit);
    }
}

}  // namespace

const ReportSection& problem_devices_section() {
    // Built once on first call and returned by reference for every later call.
    static const ReportSection section{
        .change_headings = {{"problem_devices", "Problem device info", device_change_line}},
        .text_heading = PROBLEM_DEVICES_HEADING.data(),
        .read_text = read_problem_devices_text,
        .read_json = read_problem_devices_json,
        .compare = compare_problem_devices,
        .add_table_rows = add_problem_device_rows,
        .visit_texts = visit_problem_device_texts,
    };
    return section;
}
