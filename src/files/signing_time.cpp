#include "signing_time.h"

#include <algorithm>
#include <cstdio>

namespace {

// DER tags read here.
constexpr std::uint8_t INTEGER = 0x02;
constexpr std::uint8_t OCTET_STRING = 0x04;
constexpr std::uint8_t OBJECT_ID = 0x06;
constexpr std::uint8_t UTC_TIME = 0x17;
constexpr std::uint8_t GENERALIZED_TIME = 0x18;
constexpr std::uint8_t SEQUENCE = 0x30;
constexpr std::uint8_t SET = 0x31;
constexpr std::uint8_t CONTEXT_0 = 0xA0;  // [0], constructed

// The DER encodings of the object identifiers looked for.
constexpr std::uint8_t SIGNING_TIME_OID[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x05};
constexpr std::uint8_t SIGNED_DATA_OID[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
constexpr std::uint8_t TST_INFO_OID[] = {0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x09, 0x10, 0x01, 0x04};

// A run of DER elements, read one after the other; every read fails once
// one has failed, so a chain of reads needs one check at its end.
class DerReader {
public:
    DerReader(const std::uint8_t* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}

    bool ok() const { return ok_; }
    bool at_end() const { return at_ == end_; }

    // The next element's tag, without taking it; 0 at the end.
    std::uint8_t peek() const { return ok_ && at_ < end_ ? *at_ : 0; }

    // The contents of the next element, which must have this tag.
    DerReader take(std::uint8_t tag) {
        const std::uint8_t* contents = nullptr;
        std::size_t length = 0;
        if (!next(tag, &contents, &length)) return fail();
        return DerReader(contents, length);
    }

    void skip() { take(peek()); }

    // The contents as bytes, for comparing or reading a time.
    bool equals(const std::uint8_t* bytes, std::size_t size) const {
        return ok_ && static_cast<std::size_t>(end_ - at_) == size && std::equal(at_, end_, bytes);
    }
    std::string text() const { return ok_ ? std::string(at_, end_) : std::string(); }

private:
    DerReader() : ok_(false) {}
    static DerReader fail() { return DerReader(); }

    bool next(std::uint8_t tag, const std::uint8_t** contents, std::size_t* length) {
        if (!ok_ || end_ - at_ < 2 || *at_ != tag) return ok_ = false;
        const std::uint8_t* p = at_ + 1;
        std::size_t n = *p++;
        if (n & 0x80) {
            // The long form: the low bits count the length's bytes.
            std::size_t count = n & 0x7F;
            if (count == 0 || count > 4 || static_cast<std::size_t>(end_ - p) < count) return ok_ = false;
            n = 0;
            for (std::size_t i = 0; i < count; ++i) n = n << 8 | *p++;
        }
        if (static_cast<std::size_t>(end_ - p) < n) return ok_ = false;
        *contents = p;
        *length = n;
        at_ = p + n;
        return true;
    }

    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool ok_ = true;
};

bool all_digits(const std::string& text, std::size_t from, std::size_t count) {
    if (text.size() < from + count) return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int number_at(const std::string& text, std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count; ++i) n = n * 10 + (text[i] - '0');
    return n;
}

// UTCTime "YYMMDDHHMMSSZ" (years 50 to 99 are 19xx) or GeneralizedTime
// "YYYYMMDDHHMMSS[.fff]Z"; a fraction of a second is dropped.
std::optional<SigningTime> time_of(std::uint8_t tag, const std::string& text) {
    std::size_t year_digits = tag == UTC_TIME ? 2 : 4;
    std::size_t seconds_end = year_digits + 10;
    if (!all_digits(text, 0, seconds_end) || text.back() != 'Z') return std::nullopt;
    if (text.size() != seconds_end + 1) {
        if (tag == UTC_TIME || text.size() < seconds_end + 3 || text[seconds_end] != '.' ||
            !all_digits(text, seconds_end + 1, text.size() - seconds_end - 2))
            return std::nullopt;
    }
    SigningTime t;
    t.year = number_at(text, 0, year_digits);
    if (tag == UTC_TIME) t.year += t.year < 50 ? 2000 : 1900;
    t.month = number_at(text, year_digits, 2);
    t.day = number_at(text, year_digits + 2, 2);
    t.hour = number_at(text, year_digits + 4, 2);
    t.minute = number_at(text, year_digits + 6, 2);
    t.second = number_at(text, year_digits + 8, 2);
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 60)
        return std::nullopt;
    return t;
}

std::optional<SigningTime> time_element(DerReader* reader) {
    std::uint8_t tag = reader->peek();
    if (tag != UTC_TIME && tag != GENERALIZED_TIME) return std::nullopt;
    DerReader value = reader->take(tag);
    return value.ok() ? time_of(tag, value.text()) : std::nullopt;
}

// SignerInfo: version, issuerAndSerialNumber, digestAlgorithm, then the
// authenticated attributes as [0], among them signingTime.
std::optional<SigningTime> authenticode_time(DerReader signer_info) {
    DerReader fields = signer_info.take(SEQUENCE);
    fields.take(INTEGER);
    fields.take(SEQUENCE);
    fields.take(SEQUENCE);
    DerReader attributes = fields.take(CONTEXT_0);
    while (attributes.ok() && !attributes.at_end()) {
        DerReader attribute = attributes.take(SEQUENCE);
        DerReader oid = attribute.take(OBJECT_ID);
        DerReader values = attribute.take(SET);
        if (!oid.equals(SIGNING_TIME_OID, sizeof SIGNING_TIME_OID)) continue;
        return time_element(&values);
    }
    return std::nullopt;
}

// ContentInfo { signedData, [0] SignedData { version, digestAlgorithms,
// encapContentInfo { TSTInfo, [0] OCTET STRING } ... } }; TSTInfo is
// version, policy, messageImprint, serialNumber, genTime, ...
std::optional<SigningTime> rfc3161_time(DerReader token) {
    DerReader content_info = token.take(SEQUENCE);
    if (!content_info.take(OBJECT_ID).equals(SIGNED_DATA_OID, sizeof SIGNED_DATA_OID)) return std::nullopt;
    DerReader signed_data = content_info.take(CONTEXT_0).take(SEQUENCE);
    signed_data.take(INTEGER);
    signed_data.take(SET);
    DerReader encapsulated = signed_data.take(SEQUENCE);
    if (!encapsulated.take(OBJECT_ID).equals(TST_INFO_OID, sizeof TST_INFO_OID)) return std::nullopt;
    DerReader tst_info = encapsulated.take(CONTEXT_0).take(OCTET_STRING).take(SEQUENCE);
    tst_info.take(INTEGER);
    tst_info.take(OBJECT_ID);
    tst_info.take(SEQUENCE);
    tst_info.take(INTEGER);
    return tst_info.ok() ? time_element(&tst_info) : std::nullopt;
}


}  // namespace

std::optional<SigningTime> countersignature_time(const std::string& oid, const std::uint8_t* der, std::size_t size) {
    if (!der) return std::nullopt;
    if (oid == AUTHENTICODE_COUNTERSIGNATURE_OID) return authenticode_time(DerReader(der, size));
    if (oid == RFC3161_COUNTERSIGNATURE_OID) return rfc3161_time(DerReader(der, size));
    return std::nullopt;
}
