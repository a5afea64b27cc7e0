/*
 * Looks up the signature and catalog functions in wintrust.dll and crypt32.dll once and keeps them
 * in one TrustApi for the life of the process.
 */
#include "trust_api_windows.h"

#include "../support/windows_handles.h"

const TrustApi& trust_api() {
    // As a function-local static, the lambda runs once, on the first call, and every later call
    // returns the same table.
    static const TrustApi functions = [] {
        TrustApi f;
        HMODULE wintrust = load_system_library(L"wintrust.dll");
        HMODULE crypt32 = load_system_library(L"crypt32.dll");
        // These two catalog functions are looked up on their own, so their absence leaves loaded
        // unchanged.
        look_up_function(wintrust, "CryptCATAdminAcquireContext2", &f.acquire_context2);
        look_up_function(wintrust, "CryptCATAdminCalcHashFromFileHandle2", &f.calc_hash2);
        // loaded is true only when every function in the chain is found. The && chain stops at the
        // first one missing, so the functions after it are never looked up.
        f.loaded = look_up_function(wintrust, "WinVerifyTrust", &f.verify_trust) &&
                   look_up_function(wintrust, "CryptCATAdminAcquireContext", &f.acquire_context) &&
                   look_up_function(wintrust, "CryptCATAdminReleaseContext", &f.release_context) &&
                   look_up_function(wintrust, "CryptCATAdminCalcHashFromFileHandle", &f.calc_hash) &&
                   look_up_function(wintrust, "CryptCATAdminEnumCatalogFromHash", &f.enum_catalog_from_hash) &&
                   look_up_function(wintrust, "CryptCATAdminReleaseCatalogContext", &f.release_catalog_context) &&
                   look_up_function(wintrust, "CryptCATCatalogInfoFromContext", &f.catalog_info_from_context) &&
                   look_up_function(crypt32, "CryptQueryObject", &f.query_object) &&
                   look_up_function(crypt32, "CryptMsgGetParam", &f.message_parameter) &&
                   look_up_function(crypt32, "CryptMsgClose", &f.close_message) &&
                   look_up_function(crypt32, "CertCloseStore", &f.close_store) &&
                   look_up_function(crypt32, "CertFindCertificateInStore", &f.find_certificate) &&
                   look_up_function(crypt32, "CertFreeCertificateContext", &f.free_certificate) &&
                   look_up_function(crypt32, "CertGetNameStringW", &f.certificate_name) &&
                   look_up_function(crypt32, "CertGetCertificateContextProperty", &f.certificate_property);
        return f;
    }();
    return functions;
}
