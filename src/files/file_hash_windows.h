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

    // Of an open file, read from its start in blocks: a file whose size is
    // not `size` when the reads end, or a read that fails midway, hashes
    // unknown, never as the part that was read. The handle's position moves.
    FileHash of_file(HANDLE file, std::uint64_t size) const;

private:
    template <typename Feed>
    FileHash hash(Feed feed) const;

    std::unique_ptr<BcryptFunctions> bcrypt_;
    void* algorithm_ = nullptr;  // BCRYPT_ALG_HANDLE
    unsigned long object_size_ = 0;
};
