/*
 * Builds DER-encoded countersignatures by hand and checks that countersignature_time reads the
 * signing time out of them, choosing the parser by the attribute OID it is given. der and cat
 * assemble elements from the inside out, attribute wraps an OID and a SET holding one value, and
 * authenticode and rfc3161 build the two token shapes around a time element the caller chooses.
 * Each row of the case table pairs a token with its expected result, where std::nullopt means the
 * reader must reject it. A last test checks the two text forms of a SigningTime.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/signing_time.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One DER element; lengths of 128 bytes and more take the long form.
Bytes der(std::uint8_t tag, const Bytes& contents) {
    Bytes out{tag};
    if (contents.size() < 0x80) {
        out.push_back(static_cast<std::uint8_t>(contents.size()));
    } else {
        // Lengths of 128 and more take 0x82 followed by two big-endian bytes, so a 200-byte body
        // gets 0x82 0x00 0xC8.
        out.push_back(0x82);
        out.push_back(static_cast<std::uint8_t>(contents.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(contents.size()));
    }
    out.insert(out.end(), contents.begin(), contents.end());
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

const Bytes SIGNING_TIME = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x05};
const Bytes CONTENT_TYPE = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x03};
const Bytes SIGNED_DATA = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
const Bytes TST_INFO = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x10, 0x01, 0x04};
const Bytes SHA256 = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};

Bytes attribute(const Bytes& oid, const Bytes& value) { return der(0x30, cat({der(0x06, oid), der(0x31, value)})); }

// An Authenticode countersignature: a SignerInfo whose authenticated
// attributes hold the content type and then the signing time.
Bytes authenticode(const Bytes& time) {
    Bytes issuer_and_serial = der(0x30, cat({der(0x30, {}), der(0x02, {0x05})}));
    Bytes attributes = der(0xA0, cat({attribute(CONTENT_TYPE, der(0x06, TST_INFO)), attribute(SIGNING_TIME, time)}));
    // The 200-byte OCTET STRING at the end pushes the SignerInfo past 127 bytes, so the reader
    // must handle long-form lengths as well as short ones.
    return der(0x30, cat({der(0x02, {0x01}), issuer_and_serial, der(0x30, der(0x06, SHA256)), attributes,
                          der(0x30, {}), der(0x04, Bytes(200, 0xAA))}));
}

// An RFC 3161 timestamp token: ContentInfo, SignedData, TSTInfo.
Bytes rfc3161(const Bytes& content_oid, const Bytes& gen_time) {
    Bytes imprint = der(0x30, cat({der(0x30, der(0x06, SHA256)), der(0x04, Bytes(32, 0x11))}));
    // The time element sits fifth, after version, policy, message imprint and serial number and
    // before a trailing BOOLEAN, so the reader has to step over those fields to reach it.
    Bytes tst_info = der(0x30, cat({der(0x02, {0x01}), der(0x06, {0x2A, 0x03}), imprint, der(0x02, {0x7F, 0x01}),
                                    gen_time, der(0x01, {0xFF})}));
    // The TSTInfo travels as an OCTET STRING inside [0] next to content_oid; any content_oid other
    // than TST_INFO must make the reader give up.
    Bytes encapsulated = der(0x30, cat({der(0x06, content_oid), der(0xA0, der(0x04, tst_info))}));
    Bytes signed_data = der(0x30, cat({der(0x02, {0x03}), der(0x31, der(0x30, der(0x06, SHA256))), encapsulated,
                                       der(0x31, Bytes(150, 0x00))}));
    return der(0x30, cat({der(0x06, SIGNED_DATA), der(0xA0, signed_data)}));
}

TEST(SigningTime, FromEitherCountersignature) {
    const std::string ms = AUTHENTICODE_COUNTERSIGNATURE_OID;
    const std::string rfc = RFC3161_COUNTERSIGNATURE_OID;
    const Bytes utc = der(0x17, text("231114221320Z"));
    const Bytes generalized = der(0x18, text("20231114221320Z"));
    const SigningTime time{2023, 11, 14, 22, 13, 20};
    Bytes cut = rfc3161(TST_INFO, generalized);
    // Dropping the last 20 bytes leaves the outer lengths claiming more bytes than there are,
    // which must give no time at all.
    cut.resize(cut.size() - 20);
    const struct {
        const char* what;
        std::string oid;
        Bytes bytes;
        std::optional<SigningTime> time;
    } cases[] = {
        {"Authenticode, UTCTime", ms, authenticode(utc), time},
        {"Authenticode, UTCTime of the last century", ms, authenticode(der(0x17, text("991231235959Z"))),
         SigningTime{1999, 12, 31, 23, 59, 59}},
        {"Authenticode, GeneralizedTime", ms, authenticode(generalized), time},
        {"RFC 3161", rfc, rfc3161(TST_INFO, generalized), time},
        {"RFC 3161, a fraction of a second dropped", rfc, rfc3161(TST_INFO, der(0x18, text("20231114221320.125Z"))),
         time},
        {"RFC 3161 token read as the other kind", ms, rfc3161(TST_INFO, generalized), std::nullopt},
        {"another attribute", "1.3.6.1.4.1.311.2.4.1", rfc3161(TST_INFO, generalized), std::nullopt},
        {"RFC 3161 content that is no TSTInfo", rfc, rfc3161(SIGNING_TIME, generalized), std::nullopt},
        {"cut short", rfc, cut, std::nullopt},
        {"a time without its zone", rfc, rfc3161(TST_INFO, der(0x18, text("20231114221320"))), std::nullopt},
        {"a fraction without digits", rfc, rfc3161(TST_INFO, der(0x18, text("20231114221320.Z"))), std::nullopt},
        {"month 13", ms, authenticode(der(0x17, text("231314221320Z"))), std::nullopt},
        {"letters in the time", ms, authenticode(der(0x17, text("2311142213x0Z"))), std::nullopt},
        {"no bytes", rfc, Bytes{}, std::nullopt},
    };
    // With no bytes, data() may be null; together with size 0 the call must still return
    // std::nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(countersignature_time(c.oid, c.bytes.data(), c.bytes.size()), c.time) << c.what;
}

// Every field below the year is zero-padded to two digits, so month 1 and day 4 print as 01 and
// 04.
TEST(SigningTime, TextAndIso8601) {
    const SigningTime time{2023, 1, 4, 5, 6, 7};
    EXPECT_EQ(utc_time_text(time), "2023-01-04 05:06:07 UTC");
    EXPECT_EQ(utc_iso_text(time), "2023-01-04T05:06:07Z");
}

}  // namespace
