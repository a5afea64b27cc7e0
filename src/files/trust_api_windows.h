#pragma once

// The catalog and trust functions of wintrust.dll and the certificate
// functions of crypt32.dll, looked up on the first signature check: both
// libraries, and the window libraries that they load in turn, are then
// loaded only by runs that check signatures.
#include <windows.h>
// The trust headers need windows.h first.
#include <mscat.h>
#include <wincrypt.h>
#include <wintrust.h>

// The SHA-256 catalog functions came with Windows 8.
using AcquireContext2 = BOOL(WINAPI*)(HCATADMIN*, const GUID*, const WCHAR*, const CERT_STRONG_SIGN_PARA*, DWORD);
using CalcHash2 = BOOL(WINAPI*)(HCATADMIN, HANDLE, DWORD*, BYTE*, DWORD);

struct TrustApi {
    // True when both libraries loaded and every function below but the two
    // SHA-256 ones was found; the caller checks this once.
    bool loaded = false;
    decltype(&WinVerifyTrust) verify_trust = nullptr;
    decltype(&CryptCATAdminAcquireContext) acquire_context = nullptr;
    decltype(&CryptCATAdminReleaseContext) release_context = nullptr;
    decltype(&CryptCATAdminCalcHashFromFileHandle) calc_hash = nullptr;
    decltype(&CryptCATAdminEnumCatalogFromHash) enum_catalog_from_hash = nullptr;
    decltype(&CryptCATAdminReleaseCatalogContext) release_catalog_context = nullptr;
    decltype(&CryptCATCatalogInfoFromContext) catalog_info_from_context = nullptr;
    AcquireContext2 acquire_context2 = nullptr;  // may be null
    CalcHash2 calc_hash2 = nullptr;              // may be null
    decltype(&CryptQueryObject) query_object = nullptr;
    decltype(&CryptMsgGetParam) message_parameter = nullptr;
    decltype(&CryptMsgClose) close_message = nullptr;
    decltype(&CertCloseStore) close_store = nullptr;
    decltype(&CertFindCertificateInStore) find_certificate = nullptr;
    decltype(&CertFreeCertificateContext) free_certificate = nullptr;
    decltype(&CertGetNameStringW) certificate_name = nullptr;
    decltype(&CertGetCertificateContextProperty) certificate_property = nullptr;
};

// Loaded once, from the system folder; the libraries stay loaded for the
// rest of the process.
const TrustApi& trust_api();
