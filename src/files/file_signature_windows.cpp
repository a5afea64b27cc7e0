#include "file_signature_windows.h"

#include <windows.h>
// The trust headers need windows.h first.
#include <bcrypt.h>
#include <mscat.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <memory>
#include <vector>

#include "../support/windows_handles.h"

namespace {

using AcquireContext2 = BOOL(WINAPI*)(HCATADMIN*, const GUID*, const WCHAR*, const CERT_STRONG_SIGN_PARA*, DWORD);
using CalcHash2 = BOOL(WINAPI*)(HCATADMIN, HANDLE, DWORD*, BYTE*, DWORD);

// The SHA-256 functions exist from Windows 8 on; older systems hash their
// catalogs' members with SHA-1 only.
struct CatalogFunctions {
    AcquireContext2 acquire2 = nullptr;
    CalcHash2 calc_hash2 = nullptr;
};

CatalogFunctions catalog_functions() {
    CatalogFunctions f;
    HMODULE wintrust = GetModuleHandleW(L"wintrust.dll");
    f.acquire2 = platform_function<AcquireContext2>(wintrust, "CryptCATAdminAcquireContext2");
    f.calc_hash2 = platform_function<CalcHash2>(wintrust, "CryptCATAdminCalcHashFromFileHandle2");
    return f;
}

// One verification, then the state data it leaves is closed again.
LONG verify(WINTRUST_DATA* data) {
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    data->cbStruct = sizeof *data;
    data->dwUIChoice = WTD_UI_NONE;
    data->fdwRevocationChecks = WTD_REVOKE_NONE;
    data->dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    data->dwStateAction = WTD_STATEACTION_VERIFY;
    HWND no_window = static_cast<HWND>(INVALID_HANDLE_VALUE);
    LONG status = WinVerifyTrust(no_window, &action, data);
    data->dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(no_window, &action, data);
    return status;
}

struct StoreCloser {
    void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
struct MessageCloser {
    void operator()(HCRYPTMSG message) const { CryptMsgClose(message); }
};
struct CertificateFreer {
    void operator()(PCCERT_CONTEXT cert) const { CertFreeCertificateContext(cert); }
};
using UniqueStore = std::unique_ptr<void, StoreCloser>;
using UniqueMessage = std::unique_ptr<void, MessageCloser>;
using UniqueCertificate = std::unique_ptr<const CERT_CONTEXT, CertificateFreer>;

// The display name of the certificate that signed a file or a catalog.
std::optional<WideText> signer_name(const WideChar* path) {
    HCERTSTORE store_handle = nullptr;
    HCRYPTMSG message_handle = nullptr;
    DWORD encoding = 0, content = 0, format = 0;
    if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path,
                          CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED | CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &content, &format, &store_handle,
                          &message_handle, nullptr))
        return std::nullopt;
    UniqueStore store(store_handle);
    UniqueMessage message(message_handle);
    DWORD size = 0;
    if (!CryptMsgGetParam(message.get(), CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) || size == 0) return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!CryptMsgGetParam(message.get(), CMSG_SIGNER_INFO_PARAM, 0, buffer.data(), &size)) return std::nullopt;
    const auto* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.data());
    CERT_INFO wanted{};
    wanted.Issuer = signer->Issuer;
    wanted.SerialNumber = signer->SerialNumber;
    UniqueCertificate cert(CertFindCertificateInStore(store.get(), X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0,
                                                      CERT_FIND_SUBJECT_CERT, &wanted, nullptr));
    if (!cert) return std::nullopt;
    DWORD length = CertGetNameStringW(cert.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1) return std::nullopt;
    std::vector<WCHAR> text(length);
    CertGetNameStringW(cert.get(), CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text.data(), length);
    return WideText(text.data());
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
    // The catalog subsystem of every driver and system file.
    GUID driver_action = DRIVER_ACTION_VERIFY;
    CatalogFunctions f = catalog_functions();
    HCATADMIN admin = nullptr;
    if (f.acquire2 && f.calc_hash2 && f.acquire2(&admin, &driver_action, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) {
        sha256_admin_ = admin;
        calc_hash2_ = reinterpret_cast<void*>(f.calc_hash2);
    }
    admin = nullptr;
    if (CryptCATAdminAcquireContext(&admin, &driver_action, 0)) sha1_admin_ = admin;
}

SignatureChecker::~SignatureChecker() {
    if (sha256_admin_) CryptCATAdminReleaseContext(sha256_admin_, 0);
    if (sha1_admin_) CryptCATAdminReleaseContext(sha1_admin_, 0);
}

FileSignature SignatureChecker::check(const WideChar* path) const {
    FileSignature signature;
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path;
    WINTRUST_DATA data{};
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    signature.status = static_cast<std::uint32_t>(verify(&data));
    signature.verdict = signature_verdict_of(signature.status);
    if (signature.verdict == SignatureVerdict::not_signed) {
        if (!check_catalogs(path, &signature)) return signature;
    } else {
        signature.source = SignatureSource::embedded;
        signature.signer = signer_name(path);
    }
    return signature;
}

// A file without a signature of its own may be listed in a catalog of the
// system; the SHA-256 catalogs are asked first, then the SHA-1 ones.
bool SignatureChecker::check_catalogs(const WideChar* path, FileSignature* signature) const {
    UniqueHandle file = own_file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return false;
    auto calc_hash2 = reinterpret_cast<CalcHash2>(calc_hash2_);
    for (HCATADMIN admin : {sha256_admin_, sha1_admin_}) {
        if (!admin) continue;
        std::vector<BYTE> hash(64);
        DWORD size = static_cast<DWORD>(hash.size());
        SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
        bool hashed = admin == sha256_admin_ ? calc_hash2(admin, file.get(), &size, hash.data(), 0)
                                             : CryptCATAdminCalcHashFromFileHandle(file.get(), &size, hash.data(), 0);
        if (!hashed || size == 0 || size > hash.size()) continue;
        hash.resize(size);
        HCATINFO found = CryptCATAdminEnumCatalogFromHash(admin, hash.data(), size, 0, nullptr);
        if (!found) continue;
        auto release = [admin](HCATINFO catalog) { CryptCATAdminReleaseCatalogContext(admin, catalog, 0); };
        std::unique_ptr<void, decltype(release)> catalog_context(found, release);
        CATALOG_INFO info{};
        info.cbStruct = sizeof info;
        if (!CryptCATCatalogInfoFromContext(found, &info, 0)) continue;
        WideText tag = member_tag(hash);
        WINTRUST_CATALOG_INFO catalog{};
        catalog.cbStruct = sizeof catalog;
        catalog.pcwszCatalogFilePath = info.wszCatalogFile;
        catalog.pcwszMemberTag = tag.c_str();
        catalog.pcwszMemberFilePath = path;
        catalog.hMemberFile = file.get();
        catalog.pbCalculatedFileHash = hash.data();
        catalog.cbCalculatedFileHash = size;
        catalog.hCatAdmin = admin;
        WINTRUST_DATA data{};
        data.dwUnionChoice = WTD_CHOICE_CATALOG;
        data.pCatalog = &catalog;
        signature->status = static_cast<std::uint32_t>(verify(&data));
        signature->verdict = signature_verdict_of(signature->status);
        signature->source = SignatureSource::catalog;
        signature->signer = signer_name(info.wszCatalogFile);
        return true;
    }
    return false;
}
