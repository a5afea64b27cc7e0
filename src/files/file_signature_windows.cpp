#include "file_signature_windows.h"

#include <windows.h>
#include <bcrypt.h>
#include <softpub.h>

#include <memory>
#include <vector>

#include "../support/windows_handles.h"
#include "trust_api_windows.h"

namespace {

// One verification, then the state data it leaves is closed again.
LONG verify(WINTRUST_DATA* data) {
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    data->cbStruct = sizeof *data;
    data->dwUIChoice = WTD_UI_NONE;
    data->fdwRevocationChecks = WTD_REVOKE_NONE;
    data->dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    data->dwStateAction = WTD_STATEACTION_VERIFY;
    HWND no_window = static_cast<HWND>(INVALID_HANDLE_VALUE);
    LONG status = trust_api().verify_trust(no_window, &action, data);
    data->dwStateAction = WTD_STATEACTION_CLOSE;
    trust_api().verify_trust(no_window, &action, data);
    return status;
}

struct StoreCloser {
    void operator()(HCERTSTORE store) const { trust_api().close_store(store, 0); }
};
struct MessageCloser {
    void operator()(HCRYPTMSG message) const { trust_api().close_message(message); }
};
struct CertificateFreer {
    void operator()(PCCERT_CONTEXT cert) const { trust_api().free_certificate(cert); }
};
using UniqueStore = std::unique_ptr<void, StoreCloser>;
using UniqueMessage = std::unique_ptr<void, MessageCloser>;
using UniqueCertificate = std::unique_ptr<const CERT_CONTEXT, CertificateFreer>;

// A text of the certificate's, in the form CertGetNameStringW gives.
std::optional<WideText> certificate_text(PCCERT_CONTEXT cert, DWORD type, DWORD flags) {
    const TrustApi& api = trust_api();
    DWORD length = api.certificate_name(cert, type, flags, nullptr, nullptr, 0);
    if (length <= 1) return std::nullopt;
    std::vector<WCHAR> text(length);
    api.certificate_name(cert, type, flags, nullptr, text.data(), length);
    return WideText(text.data());
}

// The time of the first countersignature among the signer's unsigned
// attributes that gives one; none when it has no timestamp.
std::optional<SigningTime> timestamp_of(const CMSG_SIGNER_INFO& signer) {
    for (DWORD i = 0; i < signer.UnauthAttrs.cAttr; ++i) {
        const CRYPT_ATTRIBUTE& attribute = signer.UnauthAttrs.rgAttr[i];
        if (!attribute.pszObjId) continue;
        for (DWORD v = 0; v < attribute.cValue; ++v) {
            std::optional<SigningTime> time =
                countersignature_time(attribute.pszObjId, attribute.rgValue[v].pbData, attribute.rgValue[v].cbData);
            if (time) return time;
        }
    }
    return std::nullopt;
}

// The issuer and the thumbprint of the signing certificate, and the time
// its countersignature vouches for.
std::optional<SignerDetails> certificate_details(PCCERT_CONTEXT cert, const CMSG_SIGNER_INFO& signer) {
    SignerDetails details;
    DWORD size = static_cast<DWORD>(details.thumbprint.size());
    if (!trust_api().certificate_property(cert, CERT_SHA1_HASH_PROP_ID, details.thumbprint.data(), &size) ||
        size != details.thumbprint.size())
        return std::nullopt;
    details.issuer = certificate_text(cert, CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_ISSUER_FLAG).value_or(WideText());
    details.signed_at = timestamp_of(signer);
    return details;
}

// The certificate that signed a file or a catalog: its display name and
// details, read from the signature alone (nothing is fetched).
void read_signer(const WideChar* path, FileSignature* signature) {
    const TrustApi& api = trust_api();
    HCERTSTORE store_handle = nullptr;
    HCRYPTMSG message_handle = nullptr;
    DWORD encoding = 0, content = 0, format = 0;
    if (!api.query_object(CERT_QUERY_OBJECT_FILE, path,
                          CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED | CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &content, &format, &store_handle,
                          &message_handle, nullptr))
        return;
    UniqueStore store(store_handle);
    UniqueMessage message(message_handle);
    DWORD size = 0;
    if (!api.message_parameter(message.get(), CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) || size == 0) return;
    std::vector<BYTE> buffer(size);
    if (!api.message_parameter(message.get(), CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) return;
    const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
    CERT_INFO wanted{};
    wanted.Issuer = signer->Issuer;
    wanted.SerialNumber = signer->SerialNumber;
    UniqueCertificate cert(api.find_certificate(store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                      CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
    if (!cert) return;
    signature->signer = certificate_text(cert.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0);
    signature->details = certificate_details(cert.get(), *signer);
}

// A catalog names its members by their hash in upper-case hexadecimal.
WideText member_tag(const std::vector<BYTE>& hash) {
    static const char digits[] = "0123456789ABCDEF";
    WideText tag;
    for (BYTE b : hash) {
        tag += static_cast<WideChar>(digits[b >> 4]);
        tag += static_cast<WideChar>(digits[b & 0xF]);
    }
    return tag;
}

}  // namespace

SignatureChecker::SignatureChecker() {
    const TrustApi& api = trust_api();
    if (!api.loaded) return;
    // The catalog subsystem of every driver and system file.
    GUID driver_action = DRIVER_ACTION_VERIFY;
    HCATADMIN admin = nullptr;
    if (api.acquire_context2 && api.calc_hash2 &&
        api.acquire_context2(&admin, &driver_action, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
        sha256_admin_ = admin;
    admin = nullptr;
    if (api.acquire_context(&admin, &driver_action, 0)) sha1_admin_ = admin;
}

SignatureChecker::~SignatureChecker() {
    if (sha256_admin_) trust_api().release_context(sha256_admin_, 0);
    if (sha1_admin_) trust_api().release_context(sha1_admin_, 0);
}

FileSignature SignatureChecker::check(const WideChar* path) const {
    FileSignature signature;
    if (!trust_api().loaded) {
        // No trust provider to ask: the verdict says so with the platform's code for it.
        signature.status = static_cast<std::uint32_t>(TRUST_E_PROVIDER_UNKNOWN);
        signature.verdict = signature_verdict_of(signature.status);
        return signature;
    }
    // Opened here, shared with every other program, and handed to the
    // checks: the trust provider's own open shares with readers only, and
    // fails for a file that another program writes to.
    UniqueHandle file = own_file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        // No signature was looked at, so none is named as its source.
        signature.status = GetLastError();
        signature.verdict = SignatureVerdict::not_verified;
        return signature;
    }
    WINTRUST_FILE_INFO file_info{};
    file_info.cbStruct = sizeof file_info;
    file_info.pcwszFilePath = path;
    file_info.hFile = file.get();
    WINTRUST_DATA data{};
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file_info;
    signature.status = static_cast<std::uint32_t>(verify(&data));
    signature.verdict = signature_verdict_of(signature.status);
    if (signature.verdict == SignatureVerdict::not_signed) {
        if (!check_catalogs(path, file.get(), &signature)) return signature;
    } else {
        signature.source = SignatureSource::embedded;
        read_signer(path, &signature);
    }
    return signature;
}

// A file without a signature of its own may be listed in a catalog of the
// system; the SHA-256 catalogs are asked first, then the SHA-1 ones.
bool SignatureChecker::check_catalogs(const WideChar* path, HANDLE file, FileSignature* signature) const {
    const TrustApi& api = trust_api();
    for (HCATADMIN admin : {sha256_admin_, sha1_admin_}) {
        if (!admin) continue;
        std::vector<BYTE> hash(64);
        DWORD size = static_cast<DWORD>(hash.size());
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        bool hashed = admin == sha256_admin_ ? api.calc_hash2(admin, file, &size, hash.data(), 0)
                                             : api.calc_hash(file, &size, hash.data(), 0);
        if (!hashed || size == 0 || size > hash.size()) continue;
        hash.resize(size);
        HCATINFO found = api.enum_catalog_from_hash(admin, hash.data(), size, 0, nullptr);
        if (!found) continue;
        auto release = [&api, admin](HCATINFO catalog) { api.release_catalog_context(admin, catalog, 0); };
        std::unique_ptr<void, decltype(release)> catalog_context(found, release);
        CATALOG_INFO info{};
        info.cbStruct = sizeof info;
        if (!api.catalog_info_from_context(found, &info, 0)) continue;
        WideText tag = member_tag(hash);
        WINTRUST_CATALOG_INFO catalog{};
        catalog.cbStruct = sizeof catalog;
        catalog.pcwszCatalogFilePath = info.wszCatalogFile;
        catalog.pcwszMemberTag = tag.c_str();
        catalog.pcwszMemberFilePath = path;
        catalog.hMemberFile = file;
        catalog.pbCalculatedFileHash = hash.data();
        catalog.cbCalculatedFileHash = size;
        catalog.hCatAdmin = admin;
        WINTRUST_DATA data{};
        data.dwUnionChoice = WTD_CHOICE_CATALOG;
        data.pCatalog = &catalog;
        signature->status = static_cast<std::uint32_t>(verify(&data));
        signature->verdict = signature_verdict_of(signature->status);
        signature->source = SignatureSource::catalog;
        signature->catalog = WideText(info.wszCatalogFile);
        read_signer(info.wszCatalogFile, signature);
        return true;
    }
    return false;
}
