#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "../report/civil_time.h"

// The time a timestamp authority vouches for, as the countersignature
// writes it: a calendar time in UTC, to the second.
using SigningTime = CivilTime;

// The kinds of countersignature that an Authenticode signer carries among
// its unauthenticated attributes, by the attribute's object identifier.
inline constexpr const char* AUTHENTICODE_COUNTERSIGNATURE_OID = "1.2.840.113549.1.9.6";
inline constexpr const char* RFC3161_COUNTERSIGNATURE_OID = "1.3.6.1.4.1.311.3.3.1";

// The signing time in one attribute value (its DER bytes): the signingTime
// attribute of an Authenticode countersignature (a SignerInfo), or the
// genTime of an RFC 3161 timestamp token (a ContentInfo holding TSTInfo).
// Nothing for another attribute or for bytes that are not well formed.
std::optional<SigningTime> countersignature_time(const std::string& oid, const std::uint8_t* der, std::size_t size);
