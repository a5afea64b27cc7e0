#include "file_hash_windows.h"

#include <bcrypt.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "../support/windows_handles.h"

namespace {

constexpr DWORD READ_BLOCK = 1u << 20;

bool succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

struct BcryptFunctions {
    UniqueLibrary library;
    decltype(&BCryptOpenAlgorithmProvider) open = nullptr;
    decltype(&BCryptCloseAlgorithmProvider) close = nullptr;
    decltype(&BCryptGetProperty) get_property = nullptr;
    decltype(&BCryptCreateHash) create_hash = nullptr;
    decltype(&BCryptHashData) hash_data = nullptr;
    decltype(&BCryptFinishHash) finish_hash = nullptr;
    decltype(&BCryptDestroyHash) destroy_hash = nullptr;

    // From the system folder only.
    bool load() {
        library.reset(load_system_library(L"bcrypt.dll"));
        HMODULE m = library.get();
        return m && look_up_function(m, "BCryptOpenAlgorithmProvider", &open) &&
               look_up_function(m, "BCryptCloseAlgorithmProvider", &close) &&
               look_up_function(m, "BCryptGetProperty", &get_property) &&
               look_up_function(m, "BCryptCreateHash", &create_hash) &&
               look_up_function(m, "BCryptHashData", &hash_data) &&
               look_up_function(m, "BCryptFinishHash", &finish_hash) &&
               look_up_function(m, "BCryptDestroyHash", &destroy_hash);
    }
};

Sha256Hasher::Sha256Hasher() : bcrypt_(new BcryptFunctions) {
    if (!bcrypt_->load()) return;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!succeeded(bcrypt_->open(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) return;
    // Vista wants the hash object's memory from the caller.
    ULONG got = 0;
    if (!succeeded(bcrypt_->get_property(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&object_size_),
                                         sizeof object_size_, &got, 0))) {
        bcrypt_->close(algorithm, 0);
        return;
    }
    algorithm_ = algorithm;
}

Sha256Hasher::~Sha256Hasher() {
    if (algorithm_) bcrypt_->close(algorithm_, 0);
}

// feed(hash_handle) hands every byte to BCryptHashData and says whether it could.
template <typename Feed>
FileHash Sha256Hasher::hash(Feed feed) const {
    FileHash result;
    if (!algorithm_) return result;
    std::vector<UCHAR> object(object_size_);
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!succeeded(bcrypt_->create_hash(algorithm_, &hash, object.data(), object_size_, nullptr, 0, 0))) return result;
    if (feed(hash) && succeeded(bcrypt_->finish_hash(hash, result.sha256.data(), result.sha256.size(), 0)))
        result.known = true;
    bcrypt_->destroy_hash(hash);
    return result;
}

namespace {

std::optional<std::uint64_t> size_now(HANDLE file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

}  // namespace

FileHash Sha256Hasher::of_file(HANDLE file, std::uint64_t size) const {
    // Reading, unlike hashing a mapped view, cannot fault: a file that
    // shrinks or fails midway ends the reads with fewer bytes or an error.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) return FileHash{};
    std::vector<UCHAR> block;
    try {
        block.resize(READ_BLOCK);
    } catch (const std::bad_alloc&) {
        return FileHash{};
    }
    std::uint64_t done = 0;
    FileHash result = hash([&](BCRYPT_HASH_HANDLE h) {
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, block.data(), READ_BLOCK, &got, nullptr)) return false;
            if (got == 0) return true;
            done += got;
            if (done > size || !succeeded(bcrypt_->hash_data(h, block.data(), got, 0))) return false;
        }
    });
    if (done != size || size_now(file) != size) return FileHash{};
    return result;
}
