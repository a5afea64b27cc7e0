/*
 * Builds the JSON object for one file line and names a signature's verdict and source.
 * file_line_json starts with every member at its empty value. It adds readable only for a found
 * file that could not be read, and adds the hash and signature only for a found file and only for
 * the checks the run asked for. It fills in the version members only for a module.
 */
#include "file_line_json.h"

#include "../../report/civil_time.h"

namespace {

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
        // The signer details go into the signature object just built, not into the line itself.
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
        // not_verified breaks out of the switch and gets its name from the return after it.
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
    // No source gives a null pointer, which add_file_trust writes as JSON null.
    return nullptr;
}

Json file_line_json(const FileLine& line) {
    // module holds only together with found, so the object for a missing file never claims a
    // module.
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
    // This uses the same index as the text line: build_kind's 0, 1 or 2 gives "R", "T" or "D".
    json["build"] = std::string(1, "RTD"[build_kind(module_line_fields(line))]);
    json["special_build"] = line.special_build;
    if (line.special_build) json["special_build_text"] = text_or_null(line.special_build_text);
    return json;
}
