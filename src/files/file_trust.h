#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "../text/wide_char.h"
#include "signing_time.h"

using WideText = std::basic_string<WideChar>;

// What the lines below a file's report line tell about the file itself:
// its SHA-256 and its signature, each present only when the run asks for it.

struct FileHash {
    bool known = false;  // false: the file could not be read
    std::array<std::uint8_t, 32> sha256{};
};

enum class SignatureVerdict {
    signed_and_trusted,
    not_signed,
    tampered,       // the signature does not match the file's bytes
    untrusted,      // the signer's chain ends at a root the system does not trust
    expired,
    revoked,
    not_verified,   // any other answer of the platform; its code is kept
};

enum class SignatureSource { none, embedded, catalog };

// What the signing certificate and its countersignature tell, once the
// certificate was found in the signature.
struct SignerDetails {
    WideText issuer;                             // the issuer's display name
    std::array<std::uint8_t, 20> thumbprint{};   // SHA-1 of the certificate's DER bytes
    std::optional<SigningTime> signed_at;        // none without a timestamp countersignature
};

struct FileSignature {
    SignatureVerdict verdict = SignatureVerdict::not_verified;
    SignatureSource source = SignatureSource::none;
    std::optional<WideText> signer;  // the signing certificate's display name
    std::uint32_t status = 0;        // the platform's answer, as it gave it
    std::optional<SignerDetails> details = std::nullopt;
    std::optional<WideText> catalog = std::nullopt;  // the catalog file of a catalog signature
};

struct FileTrust {
    std::optional<FileHash> hash;
    std::optional<FileSignature> signature;
};

// The verdict that a trust-verification answer (an HRESULT) stands for.
SignatureVerdict signature_verdict_of(std::uint32_t status);

// The verdict as the signature line words it: "signed (catalog)", "not
// verified (error 0x800b0001)".
std::string signature_verdict_text(const FileSignature& signature);

// Lower-case hexadecimal, two digits a byte.
std::string hex_text(const std::uint8_t* bytes, std::size_t count);

// The lines below the signer's: the signing time, the issuer, the
// thumbprint and the catalog, those that are known.
std::string signer_details_text(const FileSignature& signature);

// The indented lines, each ended by "\n"; empty when nothing was asked.
std::string file_trust_text(const FileTrust& trust);
