#include "report_json_reader.h"

#include <cstdint>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "../devices/device_report.h"
#include "../json/json_report.h"
#include "../sysinfo/cpuid_dump.h"
#include "../sysinfo/system_details.h"
#include "report_compare.h"
#include "report_text_parser.h"

namespace {

using nlohmann::json;

// A member whose value lies outside what its field can hold.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Numbers are taken only as the integers they must be: a fraction or a
// value out of range is a document of another shape, never cut to fit.
long long integer(const json& value, long long low, long long high) {
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= static_cast<std::uint64_t>(high))
        return static_cast<long long>(value.get<std::uint64_t>());
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        long long n = value.get<long long>();
        if (n >= low && n <= high) return n;
    }
    throw ShapeError("a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     " expected, found " + value.dump());
}

const json& array(const json& value) {
    if (!value.is_array()) throw ShapeError("a list expected, found " + value.dump());
    return value;
}

std::uint32_t u32(const json& value) { return static_cast<std::uint32_t>(integer(value, 0, UINT32_MAX)); }
std::uint64_t u64(const json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    return static_cast<std::uint64_t>(integer(value, 0, INT64_MAX));
}
std::int32_t i32(const json& value) { return static_cast<std::int32_t>(integer(value, INT32_MIN, INT32_MAX)); }

// A member that a later report may hold as text or as anything else.
std::string as_text(const json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::optional<std::string> text_or_null(const json& object, const char* name) {
    const json& value = object.at(name);
    if (value.is_null()) return std::nullopt;
    return value.get<std::string>();
}

// A member that may be missing or null: the record then lacks it.
const json* member(const json& object, const char* name) {
    auto found = object.find(name);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// Members beyond those a reader of this version knows: a later report's
// further facts, compared by name.
std::map<std::string, std::string> further_members(const json& object, const std::set<std::string>& known) {
    std::map<std::string, std::string> details;
    for (const auto& [name, value] : object.items())
        if (!known.count(name)) details[name] = as_text(value);
    return details;
}

SystemRecord read_system(const json& s) {
    SystemRecord system;
    system.os_name = s.at("platform_name").get<std::string>();
    system.major = u32(s.at("major"));
    system.minor = u32(s.at("minor"));
    system.build = u32(s.at("build"));
    system.service_pack = i32(s.at("service_pack"));
    const json& p = s.at("processor");
    system.processor_count = u32(p.at("count"));
    system.architecture = p.at("architecture_name").get<std::string>();
    system.processor_level = u32(p.at("level"));
    std::uint32_t revision = u32(p.at("revision"));
    system.revision_high = revision >> 8;
    system.revision_low = revision & 0xFF;
    system.clock_mhz = i32(p.at("clock_mhz"));
    system.memory_mb = u32(s.at("memory_mb"));
    return system;
}

// The dump as the text report shows it, from the same printer.
std::vector<CpuidLine> read_cpuid(const json& list) {
    std::vector<CpuidRecord> records;
    for (const json& r : array(list))
        records.push_back({u32(r.at("leaf")), u32(r.at("eax")),
                           u32(r.at("ebx")), u32(r.at("ecx")),
                           u32(r.at("edx"))});
    auto bytes = static_cast<std::int32_t>(records.size() * sizeof(CpuidRecord));
    std::string dump = cpuid_dump_text(records.data(), bytes);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = dump.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(dump.substr(at, end - at));
    return parse_cpuid_dump(lines);
}

const std::set<std::string> FILE_MEMBERS = {"path",         "found",         "module",
                                            "file_version", "file_version_string", "module_info_version",
                                            "build",        "special_build", "special_build_text",
                                            "part",         "sha256",        "signature",
                                            "readable",     "entry",         "relative",
                                            // the versions' numbers say again what their texts say
                                            "file_version_numbers", "module_info_version_numbers"};

// "2023-11-14T22:13:20Z" as the text report words it, "2023-11-14 22:13:20
// UTC"; null is "none", a signature without a timestamp.
std::string signing_time_line_text(const json& value) {
    if (value.is_null()) return "none";
    std::string text = value.get<std::string>();
    if (text.size() != 20 || text[10] != 'T' || text[19] != 'Z') throw ShapeError("a signing time " + text);
    return text.substr(0, 10) + " " + text.substr(11, 8) + " UTC";
}

// The signature as the text report words it, through its printer.
SignatureRecord read_signature(const json& s) {
    FileSignature signature;
    std::string verdict = s.at("verdict").get<std::string>();
    bool known_verdict = false;
    for (auto v : {SignatureVerdict::signed_and_trusted, SignatureVerdict::not_signed, SignatureVerdict::tampered,
                   SignatureVerdict::untrusted, SignatureVerdict::expired, SignatureVerdict::revoked,
                   SignatureVerdict::not_verified})
        if (verdict == signature_verdict_name(v)) {
            signature.verdict = v;
            known_verdict = true;
        }
    if (!known_verdict) throw ShapeError("an unknown signature verdict " + verdict);
    if (const json* source = member(s, "source")) {
        std::string name = source->get<std::string>();
        if (name == signature_source_name(SignatureSource::embedded))
            signature.source = SignatureSource::embedded;
        else if (name == signature_source_name(SignatureSource::catalog))
            signature.source = SignatureSource::catalog;
        else
            throw ShapeError("an unknown signature source " + name);
    }
    signature.status = u32(s.at("status"));
    SignatureRecord record;
    record.verdict = signature_verdict_text(signature);
    record.signer = text_or_null(s, "signer");
    if (s.contains("signed_at")) record.signed_at = signing_time_line_text(s.at("signed_at"));
    if (s.contains("issuer")) record.issuer = s.at("issuer").get<std::string>();
    if (s.contains("thumbprint")) record.thumbprint = s.at("thumbprint").get<std::string>();
    if (s.contains("catalog")) record.catalog = s.at("catalog").get<std::string>();
    return record;
}

FileRecord read_file(const json& f) {
    FileRecord file;
    file.path = f.at("path").get<std::string>();
    if (!f.at("found").get<bool>()) {
        file.outcome = FileOutcome::not_found;
    } else if (f.contains("readable") && !f.at("readable").get<bool>()) {
        file.outcome = FileOutcome::not_readable;
    } else if (!f.at("module").get<bool>()) {
        file.outcome = FileOutcome::not_a_module;
    } else {
        file.outcome = FileOutcome::module;
        file.file_version = text_or_null(f, "file_version");
        file.file_version_string = text_or_null(f, "file_version_string");
        file.module_info_version = text_or_null(f, "module_info_version");
        std::string letter = f.at("build").get<std::string>();
        file.build_letter = letter.size() == 1 ? letter[0] : '?';
        file.special_build = f.at("special_build").get<bool>();
        if (file.special_build) file.special_build_text = text_or_null(f, "special_build_text");
    }
    if (f.contains("sha256")) file.sha256 = f.at("sha256").is_null() ? "unknown" : f.at("sha256").get<std::string>();
    if (f.contains("signature")) file.signature = read_signature(f.at("signature"));
    if (const json* entry = member(f, "entry")) file.entry = entry->get<std::string>();
    if (const json* relative = member(f, "relative")) file.relative = relative->get<std::string>();
    file.details = further_members(f, FILE_MEMBERS);
    return file;
}

// Devices whose hardware IDs could not be read have no line in the report.
std::vector<DeviceLine> read_listed(const json& list) {
    std::vector<DeviceLine> devices;
    for (const json& d : array(list)) {
        if (d.at("hardware_id").is_null()) continue;
        devices.push_back({d.at("hardware_id").get<std::string>(), text_or_null(d, "description")});
    }
    return devices;
}

DeviceDetailsRecord read_details(const json& d) {
    DeviceDetailsRecord details;
    const json& state = d.at("state");
    DeviceDetails facts;
    if (!state.is_null()) {
        facts.status_known = true;
        facts.status = u32(state.at("status"));
        const json& problem = state.at("problem");
        facts.problem = problem.is_null() ? 0 : u32(problem);
    }
    details.state = device_state_text(facts);
    details.service = text_or_null(d, "service");
    if (!d.at("file").is_null()) details.file = read_file(d.at("file"));
    if (const json* p = member(d, "package")) {
        DriverPackageRecord& package = details.package.emplace();
        for (const DriverPackageField& field : DRIVER_PACKAGE_FIELDS) package.*field.member = text_or_null(*p, field.json_name);
    }
    if (const json* s = member(d, "service_state"))
        details.service_state = ServiceStateRecord{text_or_null(*s, "start"), text_or_null(*s, "status")};
    details.details = further_members(d, {"state", "service", "file", "package", "service_state"});
    return details;
}

// A listed device's instance ID; reports of earlier versions lack the member.
std::optional<std::string> instance_id(const json& device) {
    const json* id = member(device, "instance_id");
    return id ? std::optional<std::string>(id->get<std::string>()) : std::nullopt;
}

std::optional<ProblemDevicesRecord> read_problem_devices(const json& doc) {
    if (!doc.contains("problem_devices")) return std::nullopt;
    ProblemDevicesRecord problems;
    const json& list = doc.at("problem_devices");
    problems.listed = !list.is_null();
    if (problems.listed)
        for (const json& d : array(list)) {
            ProblemDeviceRecord found;
            // The text lists a device in trouble without an ID as "unknown".
            found.device.hardware_id = d.at("hardware_id").is_null() ? "unknown" : d.at("hardware_id").get<std::string>();
            found.device.description = text_or_null(d, "description");
            found.details = read_details(d.at("details"));
            // The text names the instance only where the driver was asked for.
            if (member(d.at("details"), "package")) found.details.instance = instance_id(d);
            problems.devices.push_back(std::move(found));
        }
    return problems;
}

// A value of the section as its printer shows it: a control character
// would break its line and is shown as "?".
std::string shown_value(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

std::string text_or_unknown(const json& object, const char* name) {
    const json* value = member(object, name);
    return value ? shown_value(value->get<std::string>()) : "unknown";
}

// The installation time as the text's line gives it: the JSON's ISO 8601
// "2010-05-08T06:15:54Z" is the text's "2010-05-08 06:15:54 UTC". Reports
// of earlier builds wrote the text's form; it is taken as it stands.
std::string installed_text(const json& details) {
    std::string time = text_or_unknown(details, "installed");
    if (time.size() == 20 && time[10] == 'T' && time[19] == 'Z') time = time.substr(0, 10) + " " + time.substr(11, 8) + " UTC";
    return time;
}

std::string number_or_unknown(const json& object, const char* name) {
    const json* value = member(object, name);
    return value ? std::to_string(u32(*value)) : "unknown";
}

// The facts as the text's lines give them (see the text reader).
SystemDetailsRecord read_system_details(const json& d) {
    SystemDetailsRecord details;
    auto add = [&](const char* name, std::string value) { details.facts.emplace_back(name, std::move(value)); };
    add("Product", text_or_unknown(d, "product_name"));
    add("Edition", text_or_unknown(d, "edition"));
    add("Release", text_or_unknown(d, member(d, "display_version") ? "display_version" : "release_id"));
    std::string build = text_or_unknown(d, "build");
    if (member(d, "build"))
        build += member(d, "update_revision") ? "." + number_or_unknown(d, "update_revision") : " (revision unknown)";
    add("Build", build);
    add("Installed", installed_text(d));
    add("SMBIOS", text_or_unknown(d, "smbios_version"));
    add("Maker", text_or_unknown(d, "maker"));
    add("Model", text_or_unknown(d, "model"));
    add("Family", text_or_unknown(d, "family"));
    add("BIOS", text_or_unknown(d, "bios_vendor"));
    add("BIOS ver", text_or_unknown(d, "bios_version"));
    add("BIOS date", text_or_unknown(d, "bios_date"));
    add("Code page", "ANSI " + number_or_unknown(d, "ansi_code_page") + ", OEM " + number_or_unknown(d, "oem_code_page"));
    add("Locale", "user " + text_or_unknown(d, "user_locale") + ", system " + text_or_unknown(d, "system_locale"));
    const json* offset = member(d, "utc_offset_minutes");
    add(TIME_ZONE_FACT, text_or_unknown(d, "time_zone"));
    if (offset || member(d, "time_zone")) {
        const json* daylight = member(d, "daylight_saving");
        add(UTC_OFFSET_FACT, (offset ? utc_offset_text(i32(*offset)) : "UTC offset unknown") +
                                 (daylight && daylight->get<bool>() ? ", daylight saving time" : ""));
    }
    const json* uptime = member(d, "uptime_ms");
    add("Uptime", uptime ? uptime_text(u64(*uptime)) : "unknown");
    add(SYSTEM_DRIVE_FACT, text_or_unknown(d, "system_drive"));
    if (member(d, "system_drive")) {
        const json* free = member(d, "drive_free_bytes");
        const json* total = member(d, "drive_total_bytes");
        add(DRIVE_SIZE_FACT, free && total ? gigabytes_text(u64(*total)) : "unknown");
        add(DRIVE_FREE_FACT, free && total ? gigabytes_text(u64(*free)) : "unknown");
    }
    if (const json* wine = member(d, "wine")) {
        std::string text = shown_value(wine->at("version").get<std::string>());
        if (member(*wine, "host_system")) {
            text += " on " + text_or_unknown(*wine, "host_system");
            if (member(*wine, "host_release")) text += " " + text_or_unknown(*wine, "host_release");
        }
        add("Wine", text);
    }
    return details;
}

DeviceMatchRecord read_match(const json& m, const std::string& pattern, const std::string& options) {
    DeviceMatchRecord match;
    match.pattern = pattern;
    match.options = options;
    if (!m.at("hardware_id").is_null()) match.device.hardware_id = m.at("hardware_id").get<std::string>();
    match.device.description = text_or_null(m, "description");
    if (!m.at("details").is_null()) {
        match.details = read_details(m.at("details"));
        match.details->instance = instance_id(m);
    }
    match.parents_asked = !m.at("parents").is_null();
    if (match.parents_asked) match.parents = read_listed(m.at("parents"));
    for (const json& n : array(m.at("neighbourhoods")))
        match.neighbourhoods.push_back({i32(n.at("level")), read_listed(n.at("devices"))});
    return match;
}

std::vector<FolderScanOutcome> read_folder_scans(const json& list) {
    std::vector<FolderScanOutcome> scans;
    for (const json& f : array(list))
        scans.push_back({f.at("entry").get<std::string>(), f.at("outcome").get<std::string>(), u64(f.at("hits"))});
    return scans;
}

void read_file_entry(const json& f, ReportRecord* report) {
    std::string part = f.at("part").get<std::string>();
    (part == "folders" ? report->folders : report->files).push_back(read_file(f));
}

void read_device_entry(const json& entry, ReportRecord* report) {
    std::string pattern = entry.at("pattern").get<std::string>();
    std::string options = entry.at("options").get<std::string>();
    for (const json& m : array(entry.at("matches"))) report->devices.push_back(read_match(m, pattern, options));
}

// The document's lists of files and devices hold almost all of a large
// report. Each entry becomes its record as soon as the parser has it and
// leaves the parsed document, which then holds only the small rest: the
// memory is the records and the text, not a tree of the whole report too.
class EntryStream {
public:
    explicit EntryStream(ReportRecord* records) : records_(records) {}

    bool keep(int depth, json::parse_event_t event, json& parsed) {
        using event_t = json::parse_event_t;
        if (depth == 1 && event == event_t::key) {
            member_ = parsed.get<std::string>();
        } else if (depth == 1 && (event == event_t::array_start || event == event_t::object_start)) {
            list_ = event == event_t::array_start ? member_ : "";
        } else if (depth == 2 && event == event_t::object_end && (list_ == "files" || list_ == "devices")) {
            // The first fault is told once the document is known to be a
            // report of this schema; the entries after it are dropped.
            if (!error_.empty()) return false;
            try {
                if (list_ == "files")
                    read_file_entry(parsed, records_);
                else
                    read_device_entry(parsed, records_);
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                error_ = e.what();
            }
            return false;
        }
        return true;
    }

    const std::string& error() const { return error_; }

private:
    ReportRecord* records_;
    std::string member_;  // the top-level member being read
    std::string list_;    // the top-level list being read
    std::string error_;
};

// The members besides the lists of files and devices.
void read_document(const json& doc, ReportRecord* report) {
    report->tool_version = doc.at("tool").at("version").get<std::string>();
    report->created = doc.at("created").get<std::string>();
    report->wow64 = doc.at("wow64").get<bool>();
    if (const json* redacted = member(doc, "redacted")) report->redacted = redacted->get<bool>();
    if (const json* machine = member(doc, "machine")) {
        if (const json* name = member(*machine, "name"); name && name->is_string())
            report->machine = name->get<std::string>();
        if (const json* id = member(*machine, "id"); id && id->is_string()) report->machine_id = id->get<std::string>();
    }
    if (!doc.at("system").is_null()) report->system = read_system(doc.at("system"));
    if (!doc.at("cpuid").is_null()) report->cpuid = read_cpuid(doc.at("cpuid"));
    if (const json* details = member(doc, "system_details")) report->system_details = read_system_details(*details);
    report->refused = doc.at("refused").get<bool>();
    if (const json* folders = member(doc, "folders")) report->folder_scans = read_folder_scans(*folders);
    // The parser took every entry object out of the lists; what is left
    // there is refused here.
    for (const json& f : array(doc.at("files"))) read_file_entry(f, report);
    for (const json& entry : array(doc.at("devices"))) read_device_entry(entry, report);
    report->problem_devices = read_problem_devices(doc);
}

std::string_view without_byte_order_mark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

}  // namespace

bool looks_like_report_json(std::string_view text) {
    text = without_byte_order_mark(text);
    std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{';
}

bool read_report_json(std::string_view text, ReportRecord* report, std::string* error) {
    *report = ReportRecord{};
    ReportRecord entries;
    EntryStream stream(&entries);
    json doc = json::parse(
        without_byte_order_mark(text),
        [&stream](int depth, json::parse_event_t event, json& parsed) { return stream.keep(depth, event, parsed); },
        false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "not a JSON report: the text is no JSON object";
        return false;
    }
    auto schema = doc.find("schema");
    if (schema == doc.end() || !schema->is_number_integer()) {
        *error = "not a wzinfo JSON report: no \"schema\" version";
        return false;
    }
    if (schema->get<long long>() != REPORT_JSON_SCHEMA) {
        *error = "JSON report of schema version " + std::to_string(schema->get<long long>()) +
                 ", which this wzcompare does not know (it reads version " + std::to_string(REPORT_JSON_SCHEMA) + ")";
        return false;
    }
    try {
        if (!stream.error().empty()) throw ShapeError(stream.error());
        read_document(doc, report);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        *report = ReportRecord{};
        *error = std::string("JSON report does not have the shape of schema version 1: ") + e.what();
        return false;
    }
    // Every entry object was streamed; read_document refused anything else
    // in the lists.
    report->files = std::move(entries.files);
    report->folders = std::move(entries.folders);
    report->devices = std::move(entries.devices);
    return true;
}
