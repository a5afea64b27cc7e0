#pragma once

#include "file_trust.h"

// The platform's verdict on a file's signature, embedded or through the
// system's catalogs, and the signer's name. Never goes to the network and
// never shows a window. The catalog contexts are acquired once for a run.
class SignatureChecker {
public:
    SignatureChecker();
    ~SignatureChecker();
    SignatureChecker(const SignatureChecker&) = delete;
    SignatureChecker& operator=(const SignatureChecker&) = delete;

    FileSignature check(const WideChar* path) const;

private:
    bool check_catalogs(const WideChar* path, void* file, FileSignature* signature) const;

    void* sha256_admin_ = nullptr;  // HCATADMIN of CryptCATAdminAcquireContext2, where the system has it
    void* sha1_admin_ = nullptr;    // HCATADMIN of CryptCATAdminAcquireContext
};
