/*
 * Tests how a file's hash and signature records become report lines, and how the platform's status
 * codes become verdicts. An absent record prints nothing, a hash that is not known prints
 * "unknown", and the sha256 line comes before the signature's. Below the verdict come the signer,
 * then the certificate's time, issuer and thumbprint, then the catalog.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/file_trust.h"
#include "report_test_support.h"

namespace {

// All zeros but the first and last byte, so the expected hex is those two digits with 60 zeros
// between: 32 bytes make 64 digits.
FileHash hash_of_bytes(std::uint8_t first, std::uint8_t last) {
    FileHash hash;
    hash.known = true;
    hash.sha256.fill(0);
    hash.sha256.front() = first;
    hash.sha256.back() = last;
    return hash;
}

// The signer is set only for a non-null name, so nullptr tests the case without a signer line.
FileSignature signature(SignatureVerdict verdict, SignatureSource source, const WideChar* signer,
                        std::uint32_t status = 0) {
    FileSignature s;
    s.verdict = verdict;
    s.source = source;
    if (signer) s.signer = WideText(signer);
    // status defaults to 0, the code that maps to a trusted signature.
    s.status = status;
    return s;
}

// Verdicts that carry a source name it in parentheses. Tampered says "(tampered)" instead, not
// signed adds nothing, and not verified keeps its status as eight hex digits.
TEST(FileTrust, LinesFromRecords) {
    const std::string zeros(60, '0');
    const struct {
        const char* what;
        FileTrust trust;
        std::string text;
    } cases[] = {
        {"nothing asked", FileTrust{}, ""},
        {"hash, first and last byte", FileTrust{hash_of_bytes(0xAB, 0x0F), std::nullopt},
         "    sha256    : ab" + zeros + "0f\n"},
        {"unreadable file", FileTrust{FileHash{}, std::nullopt}, "    sha256    : unknown\n"},
        {"embedded, with signer",
         FileTrust{std::nullopt, signature(SignatureVerdict::signed_and_trusted, SignatureSource::embedded,
                                           WIDE_TEXT("Fixture Signer"))},
         "    signature : signed (embedded)\n    signer    : Fixture Signer\n"},
        {"catalog, signer name beyond ASCII",
         FileTrust{std::nullopt,
                   signature(SignatureVerdict::signed_and_trusted, SignatureSource::catalog, WIDE_TEXT("Caf\xe9"))},
         "    signature : signed (catalog)\n    signer    : Caf\xe9\n"},
        {"signed, name not readable",
         FileTrust{std::nullopt, signature(SignatureVerdict::signed_and_trusted, SignatureSource::embedded, nullptr)},
         "    signature : signed (embedded)\n"},
        {"not signed", FileTrust{std::nullopt, signature(SignatureVerdict::not_signed, SignatureSource::none, nullptr)},
         "    signature : not signed\n"},
        {"tampered",
         FileTrust{std::nullopt, signature(SignatureVerdict::tampered, SignatureSource::embedded, WIDE_TEXT("S"))},
         "    signature : does not match the file (tampered)\n    signer    : S\n"},
        {"untrusted", FileTrust{std::nullopt, signature(SignatureVerdict::untrusted, SignatureSource::embedded, nullptr)},
         "    signature : signer not trusted (embedded)\n"},
        {"expired", FileTrust{std::nullopt, signature(SignatureVerdict::expired, SignatureSource::catalog, nullptr)},
         "    signature : certificate expired (catalog)\n"},
        {"revoked", FileTrust{std::nullopt, signature(SignatureVerdict::revoked, SignatureSource::embedded, nullptr)},
         "    signature : certificate revoked (embedded)\n"},
        {"other answer keeps its code",
         FileTrust{std::nullopt,
                   signature(SignatureVerdict::not_verified, SignatureSource::none, nullptr, 0x80092003u)},
         "    signature : not verified (error 0x80092003)\n"},
        {"both, hash first",
         FileTrust{hash_of_bytes(1, 2), signature(SignatureVerdict::not_signed, SignatureSource::none, nullptr)},
         "    sha256    : 01" + zeros + "02\n    signature : not signed\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(file_trust_text(c.trust), c.text) << c.what;
}

// The signing certificate's lines below the signer's, and the catalog's;
// texts from the certificate keep to the report's rule for control
// characters.
TEST(FileTrust, SignerDetailLines) {
    // The certificate's details print between the signer line and the catalog line.
    SignerDetails details;
    details.issuer = WIDE_TEXT("Fixture CA");
    // A 20-byte thumbprint prints as 40 hex digits: "8c", 36 zeros, "ed".
    details.thumbprint.fill(0);
    details.thumbprint.front() = 0x8C;
    details.thumbprint.back() = 0xED;
    // Fields run year, month, day, hour, minute, second, and are printed as year-month-day and
    // time in UTC.
    details.signed_at = SigningTime{2023, 11, 14, 22, 13, 20};
    const std::string thumbprint = "    thumbprint: 8c" + std::string(36, '0') + "ed\n";
    SignerDetails untimed = details;
    // Without a time, the line still appears and reads "none".
    untimed.signed_at.reset();
    SignerDetails control = details;
    // CR and LF each print as '?', so the text cannot open a line that looks like the report's own
    // signer line.
    control.issuer = WIDE_TEXT("CA\r\nsigner    : forged");
    const std::string head = "    signature : signed (embedded)\n    signer    : S\n";
    const struct {
        const char* what;
        std::optional<SignerDetails> details;
        const WideChar* catalog;
        std::string text;
    } cases[] = {
        {"timestamped", details, nullptr,
         head + "    signed at : 2023-11-14 22:13:20 UTC\n    issuer    : Fixture CA\n" + thumbprint},
        {"no timestamp", untimed, nullptr, head + "    signed at : none\n    issuer    : Fixture CA\n" + thumbprint},
        {"control characters in the issuer", control, nullptr,
         head + "    signed at : 2023-11-14 22:13:20 UTC\n    issuer    : CA??signer    : forged\n" + thumbprint},
        {"catalog, certificate not found", std::nullopt, WIDE_TEXT("C:\\cat\\x.cat"),
         head + "    catalog   : C:\\cat\\x.cat\n"},
        {"catalog and certificate", untimed, WIDE_TEXT("C:\\cat\\x.cat"),
         head + "    signed at : none\n    issuer    : Fixture CA\n" + thumbprint + "    catalog   : C:\\cat\\x.cat\n"},
    };
    // Every case starts from the same embedded, trusted signature by "S", so only the details and
    // the catalog vary.
    for (const auto& c : cases) {
        FileSignature s = signature(SignatureVerdict::signed_and_trusted, SignatureSource::embedded, WIDE_TEXT("S"));
        s.details = c.details;
        // The catalog line follows the thumbprint; with no details, it follows the signer.
        if (c.catalog) s.catalog = WideText(c.catalog);
        EXPECT_EQ(file_trust_text(FileTrust{std::nullopt, s}), c.text) << c.what;
    }
}

// Several codes share one verdict. The two codes here that match none of the others give
// not_verified, and the printed line keeps the code.
TEST(FileTrust, VerdictsOfThePlatformsAnswers) {
    const struct {
        std::uint32_t status;
        SignatureVerdict verdict;
    } cases[] = {
        {0, SignatureVerdict::signed_and_trusted},
        {0x800B0100u, SignatureVerdict::not_signed},    // no signature
        {0x800B0003u, SignatureVerdict::not_signed},    // a file of no signable form
        {0x80096010u, SignatureVerdict::tampered},      // bad digest
        {0x800B0109u, SignatureVerdict::untrusted},     // untrusted root
        {0x800B010Au, SignatureVerdict::untrusted},     // chain not complete
        {0x800B0111u, SignatureVerdict::untrusted},     // explicitly distrusted
        {0x800B0101u, SignatureVerdict::expired},
        {0x800B010Cu, SignatureVerdict::revoked},
        {0x80092010u, SignatureVerdict::revoked},
        {0x00000057u, SignatureVerdict::not_verified},  // Wine's answer for a text file
        {0x80092003u, SignatureVerdict::not_verified},  // file error
    };
    // std::hex shows a failing status in the hex form used above.
    for (const auto& c : cases) EXPECT_EQ(signature_verdict_of(c.status), c.verdict) << std::hex << c.status;
}

}  // namespace
