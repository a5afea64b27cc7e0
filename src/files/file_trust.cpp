#include "file_trust.h"

#include <cstdio>

#include "../report/civil_time.h"
#include "../report/report_format.h"

namespace {

// The platform's trust answers, as numbers: this file is also built where
// no Windows header exists.
constexpr std::uint32_t TRUST_E_NOSIGNATURE = 0x800B0100u;
constexpr std::uint32_t TRUST_E_SUBJECT_FORM_UNKNOWN = 0x800B0003u;
constexpr std::uint32_t TRUST_E_PROVIDER_UNKNOWN = 0x800B0001u;
constexpr std::uint32_t TRUST_E_BAD_DIGEST = 0x80096010u;
constexpr std::uint32_t CRYPT_E_HASH_VALUE = 0x80091007u;
constexpr std::uint32_t CERT_E_UNTRUSTEDROOT = 0x800B0109u;
constexpr std::uint32_t CERT_E_CHAINING = 0x800B010Au;
constexpr std::uint32_t CERT_E_UNTRUSTEDTESTROOT = 0x800B010Du;
constexpr std::uint32_t TRUST_E_EXPLICIT_DISTRUST = 0x800B0111u;
constexpr std::uint32_t TRUST_E_SUBJECT_NOT_TRUSTED = 0x800B0004u;
constexpr std::uint32_t CERT_E_EXPIRED = 0x800B0101u;
constexpr std::uint32_t CERT_E_REVOKED = 0x800B010Cu;
constexpr std::uint32_t CRYPT_E_REVOKED = 0x80092010u;

}  // namespace

std::string signature_verdict_text(const FileSignature& s) {
    const char* source = s.source == SignatureSource::embedded  ? " (embedded)"
                         : s.source == SignatureSource::catalog ? " (catalog)"
                                                                : "";
    switch (s.verdict) {
        case SignatureVerdict::signed_and_trusted: return std::string("signed") + source;
        case SignatureVerdict::not_signed: return "not signed";
        case SignatureVerdict::tampered: return "does not match the file (tampered)";
        case SignatureVerdict::untrusted: return std::string("signer not trusted") + source;
        case SignatureVerdict::expired: return std::string("certificate expired") + source;
        case SignatureVerdict::revoked: return std::string("certificate revoked") + source;
        case SignatureVerdict::not_verified: break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "not verified (error 0x%08x)", static_cast<unsigned>(s.status));
    return text;
}

SignatureVerdict signature_verdict_of(std::uint32_t status) {
    switch (status) {
        case 0: return SignatureVerdict::signed_and_trusted;
        case TRUST_E_NOSIGNATURE:
        case TRUST_E_SUBJECT_FORM_UNKNOWN:
        case TRUST_E_PROVIDER_UNKNOWN: return SignatureVerdict::not_signed;
        case TRUST_E_BAD_DIGEST:
        case CRYPT_E_HASH_VALUE: return SignatureVerdict::tampered;
        case CERT_E_UNTRUSTEDROOT:
        case CERT_E_CHAINING:
        case CERT_E_UNTRUSTEDTESTROOT:
        case TRUST_E_EXPLICIT_DISTRUST:
        case TRUST_E_SUBJECT_NOT_TRUSTED: return SignatureVerdict::untrusted;
        case CERT_E_EXPIRED: return SignatureVerdict::expired;
        case CERT_E_REVOKED:
        case CRYPT_E_REVOKED: return SignatureVerdict::revoked;
        default: return SignatureVerdict::not_verified;
    }
}

std::string hex_text(const std::uint8_t* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::string signer_details_text(const FileSignature& signature) {
    std::string text;
    if (const auto& d = signature.details) {
        text += "    signed at : " + (d->signed_at ? utc_time_text(*d->signed_at) : "none") + "\n";
        text += "    issuer    : " + report_value_text(d->issuer) + "\n";
        text += "    thumbprint: " + hex_text(d->thumbprint.data(), d->thumbprint.size()) + "\n";
    }
    if (signature.catalog) text += "    catalog   : " + report_value_text(*signature.catalog) + "\n";
    return text;
}

std::string file_trust_text(const FileTrust& trust) {
    std::string text;
    if (trust.hash)
        text += "    sha256    : " +
                (trust.hash->known ? hex_text(trust.hash->sha256.data(), trust.hash->sha256.size()) : "unknown") + "\n";
    if (trust.signature) {
        text += "    signature : " + signature_verdict_text(*trust.signature) + "\n";
        if (trust.signature->signer) text += "    signer    : " + report_value_text(*trust.signature->signer) + "\n";
        text += signer_details_text(*trust.signature);
    }
    return text;
}
