/*
 * Reads listed devices and a device's details back into DeviceLine and DeviceDetailsRecord, from
 * the text report's lines and from the JSON report. It compares two records into a ChangeList,
 * fills a table row and hands every text of a record to a visitor. Devices are keyed and shown by
 * printed_hardware_id, so a text report and a JSON report pair and print them alike.
 * DRIVER_PACKAGE_FIELDS drives the package's reading, comparing and visiting through its member
 * pointers, so a field listed there reaches all of them.
 */
#include "device_details_parts.h"

#include "../../compare/change_list.h"
#include "../../compare/change_print.h"
#include "../../compare/name_case.h"
#include "../../compare/pair_up.h"
#include "../../compare/report_table.h"
#include "../../compare/report_text_lines.h"
#include "device_details.h"
#include "../file_line/file_line_parts.h"

// A line of the driver package or the service state in a device's details,
// "    LABEL   : value" with the label in a field of 8.
bool read_driver_line(std::string_view line, DeviceDetailsRecord* details) {
    using namespace report_text;
    // The 14 counts the whole line: 4 for the margin, 8 for the label field and 2 for ": ".
    // read_literal drops the margin from line, so the offsets after it count from the label, e.g.
    // "    version : 1.2" gives label "version" and value "1.2".
    if (line.size() < 14 || !read_literal(line, MARGIN) || line.substr(8, 2) != ": ") return false;
    std::string label = without_padding(line.substr(0, 8));
    // Everything after ": " is the value; known() decides whether it is kept or becomes an empty
    // optional.
    std::optional<std::string> value = known(line.substr(10));
    if (label == "start" || label == "status") {
        // The service state is made on its first line, so "start" and "status" lines in either
        // order fill one record.
        ServiceStateRecord& state = details->service_state ? *details->service_state : details->service_state.emplace();
        (label == "start" ? state.start : state.status) = value;
        return true;
    }
    // Labels are matched against the report labels of the fields (e.g. "match id"), not their JSON
    // names.
    for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) {
        if (label != field.label) continue;
        // The package is made on its first matching line; fields whose lines never come stay
        // empty.
        if (!details->package) details->package.emplace();
        (*details->package).*field.member = value;
        return true;
    }
    // False ends the caller's loop over the driver lines.
    return false;
}

// Devices whose hardware IDs could not be read have no line in the report.
std::vector<DeviceLine> read_listed_devices_json(const ReportJson& list) {
    std::vector<DeviceLine> devices;
    for (const ReportJson& d : json_array(list)) {
        // A device without a readable hardware ID is skipped, as the text report has no line for
        // it.
        if (d.at("hardware_id").is_null()) continue;
        devices.push_back({d.at("hardware_id").get<std::string>(), text_or_null(d, "description")});
    }
    return devices;
}

DeviceDetailsRecord read_device_details_json(const ReportJson& d) {
    DeviceDetailsRecord details;
    const ReportJson& state = d.at("state");
    DeviceDetails facts;
    // A null state leaves status_known false; a null problem counts as 0.
    if (!state.is_null()) {
        facts.status_known = true;
        facts.status = json_u32(state.at("status"));
        const ReportJson& problem = state.at("problem");
        facts.problem = problem.is_null() ? 0 : json_u32(problem);
    }
    details.state = device_state_text(facts);
    details.service = text_or_null(d, "service");
    if (!d.at("file").is_null()) details.file = read_file_json(d.at("file"));
    // json_member gives null for an absent member, which leaves the package empty; each field is
    // read under its json_name.
    if (const ReportJson* p = json_member(d, "package")) {
        DriverPackageRecord& package = details.package.emplace();
        for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) package.*field.member = text_or_null(*p, field.json_name);
    }
    if (const ReportJson* s = json_member(d, "service_state"))
        details.service_state = ServiceStateRecord{text_or_null(*s, "start"), text_or_null(*s, "status")};
    // The names listed are those read above; further_members keeps the other members in details so
    // they are still compared.
    details.details = further_members(d, {"state", "service", "file", "package", "service_state"});
    return details;
}

// A listed device's instance ID; reports of earlier versions lack the member.
std::optional<std::string> instance_id_json(const ReportJson& device) {
    const ReportJson* id = json_member(device, "instance_id");
    // Absent member gives nullopt; a present one must be a string.
    return id ? std::optional<std::string>(id->get<std::string>()) : std::nullopt;
}

// The report shows "&" and "\" of a hardware ID as blanks; IDs are
// compared as it shows them, so a text and a JSON report agree.
std::string device_text(const DeviceLine& d) {
    // E.g. an ID with description "Mouse" gives "ID (Mouse)"; without a description only the
    // printed ID.
    return printed_hardware_id(d.hardware_id) + (d.description ? " (" + *d.description + ")" : "");
}

void compare_device_list(const std::vector<DeviceLine>& a, const std::vector<DeviceLine>& b,
                         const std::string& subject, const std::string& field, ChangeList& out) {
    // The key is the printed ID, so the same device from a text and a JSON report pairs up.
    std::function<std::string(const DeviceLine&)> key = [](const DeviceLine& d) {
        return printed_hardware_id(d.hardware_id);
    };
    pair_up<DeviceLine>(a, b, key, [&](const DeviceLine* x, const DeviceLine* y) {
        // Either side may be null; that side's value is then empty.
        out.add(subject, field, x ? ChangeValue(device_text(*x)) : ChangeValue(), y ? ChangeValue(device_text(*y)) : ChangeValue());
    });
}

namespace {

// The driver package and the service state, each line as the report
// labels it; a record without them has no value.
void compare_driver(const DeviceDetailsRecord& p, const DeviceDetailsRecord& q, const std::string& subject,
                    ChangeList& out) {
    // A record without a package gives an empty value, while a package lacking the field gives
    // or_unknown's text, so "no package" and "unknown field" show differently.
    for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) {
        auto value = [&](const DeviceDetailsRecord& d) {
            return d.package ? ChangeValue(or_unknown((*d.package).*field.member)) : ChangeValue();
        };
        out.add(subject, field.label, value(p), value(q));
    }
    // The service state follows the same rule: empty when absent, or_unknown for a missing start
    // or status.
    auto start = [](const DeviceDetailsRecord& d) { return d.service_state ? ChangeValue(or_unknown(d.service_state->start)) : ChangeValue(); };
    auto status = [](const DeviceDetailsRecord& d) {
        return d.service_state ? ChangeValue(or_unknown(d.service_state->status)) : ChangeValue();
    };
    out.add(subject, "start", start(p), start(q));
    out.add(subject, "status", status(p), status(q));
}

}  // namespace

void compare_details_record(const DeviceDetailsRecord& p, const DeviceDetailsRecord& q, const std::string& subject,
                            ChangeList& out) {
    out.add(subject, "state", p.state, q.state);
    out.add(subject, "instance", p.instance, q.instance);
    out.add(subject, "service", p.service, q.service);
    // Files with the same path, compared case-insensitively, are compared field by field under the
    // prefix "driver PATH "; otherwise each whole file line is one value, so a driver moved
    // elsewhere shows old and new lines.
    if (p.file && q.file && name_in_upper_case(p.file->path) == name_in_upper_case(q.file->path)) {
        compare_file(*p.file, *q.file, subject, "driver " + p.file->path + " ", out);
    } else {
        auto line = [](const std::optional<FileRecord>& f) {
            return f ? ChangeValue(f->path + " " + file_rest_text(*f)) : ChangeValue();
        };
        out.add(subject, "driver file", line(p.file), line(q.file));
    }
    compare_driver(p, q, subject, out);
    // The further facts are compared with an empty field prefix.
    compare_further_facts(p.details, q.details, subject, "", out);
}

std::string device_change_line(const ReportChange& c) {
    // Without a subject the line falls back to labelled_change_line; an empty field (as for
    // "matched" lines) drops the "field: " part.
    if (c.subject.empty()) return labelled_change_line(c);
    return "    " + c.subject + " : " + (c.field.empty() ? "" : c.field + ": ") + change_values_text(c);
}

void fill_device_row(const DeviceLine& device, const DeviceDetailsRecord* details, TableRow* row) {
    row->device = printed_hardware_id(device.hardware_id);
    row->description = device.description;
    // Without details the row keeps only the device's ID and description.
    if (!details) return;
    row->state = details->state;
    if (details->file) fill_file_row(*details->file, row);
    // The driver version comes from the package alone; an absent package leaves it unset.
    if (details->package) row->driver_version = details->package->version;
}

void visit_device_texts(DeviceLine& d, const std::function<void(std::string&)>& visit) {
    visit(d.hardware_id);
    visit_optional_text(d.description, visit);
}

// Each text is handed to visit in place, including every optional that has a value and the further
// facts map, so a visitor can rewrite them all.
void visit_details_texts(DeviceDetailsRecord& d, const std::function<void(std::string&)>& visit) {
    visit(d.state);
    visit_optional_text(d.instance, visit);
    visit_optional_text(d.service, visit);
    if (d.file) visit_file_texts(*d.file, visit);
    if (d.package)
        for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) visit_optional_text((*d.package).*field.member, visit);
    if (d.service_state) {
        visit_optional_text(d.service_state->start, visit);
        visit_optional_text(d.service_state->status, visit);
    }
    visit_text_map(d.details, visit);
}
