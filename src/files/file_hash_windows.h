#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "file_trust.h"

struct BcryptFunctions;

// The platform's SHA-256 (CNG), opened once for a whole run. bcrypt.dll is
// loaded only here, so that a system without it still runs every other
// report; its hashes then read "unknown".
class Sha256Hasher {
public:
    Sha256Hasher();
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    // Of bytes already in memory (the view the report line maps).
    FileHash of_bytes(const std::uint8_t* bytes, std::size_t size) const;
    // Of a file read in blocks, for one that cannot be mapped (empty, or
    // held open by a writer); unknown when it cannot be read.
    FileHash of_file(const WideChar* path) const;

private:
    template <typename Feed>
    FileHash hash(Feed feed) const;

    std::unique_ptr<BcryptFunctions> bcrypt_;
    void* algorithm_ = nullptr;  // BCRYPT_ALG_HANDLE
    unsigned long object_size_ = 0;
};
