#include "json_report.h"

#include <cstdio>

#include "../devices/driver_package.h"
#include "../report/civil_time.h"
#include "../report/version_numbers.h"
#include "../text/utf8.h"

namespace {

Json device_state_json(const DeviceDetails& details) {
    if (!details.status_known) return nullptr;
    bool has_problem = (details.status & NODE_HAS_PROBLEM) != 0;
    const char* name = has_problem ? device_problem_name(details.problem) : nullptr;
    return {
        {"started", (details.status & NODE_STARTED) != 0},
        {"status", details.status},
        {"problem", has_problem ? Json(details.problem) : Json(nullptr)},
        {"problem_name", name ? Json(name) : Json(nullptr)},
    };
}

Json listed_devices_json(const std::vector<ListedDevice>& devices) {
    Json list = Json::array();
    for (const ListedDevice& device : devices) list.push_back(listed_device_json(device));
    return list;
}

// The signing certificate's members, present once it was found, and the
// catalog's, present for a catalog signature.
void add_signer_details(const FileSignature& s, Json* json) {
    if (const auto& d = s.details) {
        (*json)["signed_at"] = d->signed_at ? Json(utc_iso_text(*d->signed_at)) : Json(nullptr);
        (*json)["issuer"] = wide_to_utf8(d->issuer);
        (*json)["thumbprint"] = hex_text(d->thumbprint.data(), d->thumbprint.size());
    }
    if (s.catalog) (*json)["catalog"] = wide_to_utf8(*s.catalog);
}

// hashes=1 and signatures=1 add their members to a file line; a line that
// was not asked has neither.
void add_file_trust(const FileTrust& trust, Json* json) {
    if (trust.hash)
        (*json)["sha256"] =
            trust.hash->known ? Json(hex_text(trust.hash->sha256.data(), trust.hash->sha256.size())) : Json(nullptr);
    if (trust.signature) {
        const FileSignature& s = *trust.signature;
        const char* source = signature_source_name(s.source);
        (*json)["signature"] = {
            {"verdict", signature_verdict_name(s.verdict)},
            {"source", source ? Json(source) : Json(nullptr)},
            {"signer", text_or_null(s.signer)},
            {"status", s.status},
        };
        add_signer_details(s, &(*json)["signature"]);
    }
}

}  // namespace

const char* signature_verdict_name(SignatureVerdict verdict) {
    switch (verdict) {
        case SignatureVerdict::signed_and_trusted: return "signed";
        case SignatureVerdict::not_signed: return "not_signed";
        case SignatureVerdict::tampered: return "tampered";
        case SignatureVerdict::untrusted: return "untrusted";
        case SignatureVerdict::expired: return "expired";
        case SignatureVerdict::revoked: return "revoked";
        case SignatureVerdict::not_verified: break;
    }
    return "not_verified";
}

const char* signature_source_name(SignatureSource source) {
    switch (source) {
        case SignatureSource::embedded: return "embedded";
        case SignatureSource::catalog: return "catalog";
        case SignatureSource::none: break;
    }
    return nullptr;
}

Json file_line_json(const FileLine& line) {
    bool module = line.found && line.module;
    Json json = {
        {"path", wide_to_utf8(line.path)},
        {"found", line.found},
        {"module", module},
        {"file_version", nullptr},
        {"file_version_string", nullptr},
        {"module_info_version", nullptr},
        {"build", nullptr},
        {"special_build", false},
        {"special_build_text", nullptr},
    };
    // Only a file that is there and could not be read says so: every other
    // line keeps the members it always had.
    if (line.found && !line.readable) json["readable"] = false;
    if (line.found) add_file_trust(line.trust, &json);
    if (!module) return json;
    json["file_version"] = text_or_null(line.file_version);
    json["file_version_string"] = text_or_null(line.file_version_string);
    json["module_info_version"] = text_or_null(line.module_info_version);
    add_version_numbers(line.file_version, "file_version", &json);
    add_version_numbers(line.module_info_version, "module_info_version", &json);
    json["build"] = std::string(1, "RTD"[build_kind(module_line_fields(line))]);
    json["special_build"] = line.special_build;
    if (line.special_build) json["special_build_text"] = text_or_null(line.special_build_text);
    return json;
}

Json listed_file_json(const FileLine& line, bool in_folder_part, const LineSource& source) {
    Json json = file_line_json(line);
    json["part"] = in_folder_part ? "folders" : "files";
    json["entry"] = wide_to_utf8(source.entry);
    if (source.relative) json["relative"] = wide_to_utf8(*source.relative);
    return json;
}

Json listed_device_json(const ListedDevice& device) {
    if (!device.readable)
        return {{"hardware_id", nullptr}, {"description", nullptr}, {"instance_id", text_or_null(device.instance_id)}};
    return {{"hardware_id", wide_to_utf8(device.hardware_id)},
            {"description", text_or_null(device.description)},
            {"instance_id", text_or_null(device.instance_id)}};
}

Json device_details_json(const DeviceDetails& details) {
    Json json = {
        {"state", device_state_json(details)},
        {"service", text_or_null(details.service)},
        {"file", details.binary ? file_line_json(*details.binary) : Json(nullptr)},
    };
    // Present as the text's lines are: the package once the driver was
    // asked for, the service's state when there is a service.
    if (details.package) json["package"] = driver_package_json(*details.package);
    if (details.service_state) json["service_state"] = service_state_json(*details.service_state);
    return json;
}

Json driver_package_json(const DriverPackage& package) {
    Json date = nullptr;
    if (package.date) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", package.date->year, package.date->month, package.date->day);
        date = text;
    }
    Json json = {
        {"inf", text_or_null(package.inf_path)},
        {"provider", text_or_null(package.provider)},
        {"date", date},
        {"version", text_or_null(package.version)},
        {"matching_id", text_or_null(package.matching_id)},
        {"class", text_or_null(package.setup_class)},
    };
    add_version_numbers(package.version, "version", &json);
    return json;
}

Json service_state_json(const ServiceState& state) {
    return {
        {"start_type", value_or_null(state.start_type)},
        {"start", state.start_type ? Json(service_start_text(*state.start_type)) : Json(nullptr)},
        {"current_state", value_or_null(state.current_state)},
        {"status", state.current_state ? Json(service_state_text(*state.current_state)) : Json(nullptr)},
    };
}

Json problem_devices_json(const ProblemDeviceReport& report) {
    Json list = Json::array();
    for (const ProblemDevice& problem : report.devices) {
        Json json = listed_device_json(problem.device);
        json["details"] = device_details_json(problem.details);
        list.push_back(json);
    }
    return list;
}

Json matched_device_json(const MatchedDevice& match) {
    Json json = listed_device_json(match.device);
    json["details"] = match.details ? device_details_json(*match.details) : Json(nullptr);
    json["parents"] = match.parents_asked ? listed_devices_json(match.parents) : Json(nullptr);
    json["neighbourhoods"] = Json::array();
    for (const Neighbourhood& n : match.neighbourhoods)
        json["neighbourhoods"].push_back({{"level", static_cast<int>(n.level)}, {"devices", listed_devices_json(n.devices)}});
    return json;
}

Json device_entry_json(const char* pattern, const char* options, const DeviceEntryReport& report) {
    Json matches = Json::array();
    for (const MatchedDevice& match : report.matches) matches.push_back(matched_device_json(match));
    return {
        {"pattern", code_page_to_utf8(pattern ? pattern : "")},
        {"options", code_page_to_utf8(options ? options : "")},
        {"matches", matches},
    };
}
