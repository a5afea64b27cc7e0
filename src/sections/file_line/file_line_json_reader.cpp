/*
 * Reads a file line's object in the JSON report back into the FileRecord the comparer uses, worded
 * as the text report words it. The outcome is decided by found, then readable, then module, and
 * the versions are read only for a module. The hash, signature, entry and relative are read only
 * when present. Any member missing from FILE_MEMBERS is kept as a further fact.
 */
#include <nlohmann/json.hpp>

#include "../../compare/json_shape.h"
#include "file_line_json.h"
#include "file_line_parts.h"

namespace {

// These are the members this reader takes or drops. Any other member goes to the record's details
// and is compared by name.
const std::set<std::string> FILE_MEMBERS = {"path",         "found",         "module",
                                            "file_version", "file_version_string", "module_info_version",
                                            "build",        "special_build", "special_build_text",
                                            "part",         "sha256",        "signature",
                                            "readable",     "entry",         "relative",
                                            // the versions' numbers say again what their texts say
                                            "file_version_numbers", "module_info_version_numbers"};

// "2023-11-14T22:13:20Z" as the text report words it, "2023-11-14 22:13:20
// UTC"; null is "none", a signature without a timestamp.
std::string json_signing_time_text(const ReportJson& value) {
    if (value.is_null()) return "none";
    std::string text = value.get<std::string>();
    // Only the 20-character UTC form is accepted. It is rebuilt as the 10 date characters, a
    // space, the 8 time characters after the T, then " UTC".
    if (text.size() != 20 || text[10] != 'T' || text[19] != 'Z') throw ShapeError("a signing time " + text);
    return text.substr(0, 10) + " " + text.substr(11, 8) + " UTC";
}

// The signature as the text report words it, through its printer.
SignatureRecord read_signature(const ReportJson& s) {
    FileSignature signature;
    std::string verdict = s.at("verdict").get<std::string>();
    bool known_verdict = false;
    // The text is matched against each verdict's own printed name, so reading follows
    // signature_verdict_name. A name matching none of them is a shape error.
    for (auto v : {SignatureVerdict::signed_and_trusted, SignatureVerdict::not_signed, SignatureVerdict::tampered,
                   SignatureVerdict::untrusted, SignatureVerdict::expired, SignatureVerdict::revoked,
                   SignatureVerdict::not_verified})
        if (verdict == signature_verdict_name(v)) {
            signature.verdict = v;
            known_verdict = true;
        }
    if (!known_verdict) throw ShapeError("an unknown signature verdict " + verdict);
    // When json_member yields a source, it must be one of the two names signature_source_name
    // writes; otherwise the FileSignature keeps its default source.
    if (const ReportJson* source = json_member(s, "source")) {
        std::string name = source->get<std::string>();
        if (name == signature_source_name(SignatureSource::embedded))
            signature.source = SignatureSource::embedded;
        else if (name == signature_source_name(SignatureSource::catalog))
            signature.source = SignatureSource::catalog;
        else
            throw ShapeError("an unknown signature source " + name);
    }
    signature.status = json_u32(s.at("status"));
    SignatureRecord record;
    // The verdict is reworded through signature_verdict_text from the rebuilt FileSignature, which
    // is why verdict, source and status were read first.
    record.verdict = signature_verdict_text(signature);
    record.signer = text_or_null(s, "signer");
    if (s.contains("signed_at")) record.signed_at = json_signing_time_text(s.at("signed_at"));
    if (s.contains("issuer")) record.issuer = s.at("issuer").get<std::string>();
    if (s.contains("thumbprint")) record.thumbprint = s.at("thumbprint").get<std::string>();
    if (s.contains("catalog")) record.catalog = s.at("catalog").get<std::string>();
    return record;
}

}  // namespace

FileRecord read_file_json(const ReportJson& f) {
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
        // A build member that is not a single character is kept as '?'.
        file.build_letter = letter.size() == 1 ? letter[0] : '?';
        file.special_build = f.at("special_build").get<bool>();
        if (file.special_build) file.special_build_text = text_or_null(f, "special_build_text");
    }
    // A null hash, one asked for but not known, becomes "unknown".
    if (f.contains("sha256")) file.sha256 = f.at("sha256").is_null() ? "unknown" : f.at("sha256").get<std::string>();
    if (f.contains("signature")) file.signature = read_signature(f.at("signature"));
    if (const ReportJson* entry = json_member(f, "entry")) file.entry = entry->get<std::string>();
    if (const ReportJson* relative = json_member(f, "relative")) file.relative = relative->get<std::string>();
    file.details = further_members(f, FILE_MEMBERS);
    return file;
}
