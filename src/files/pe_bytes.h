#pragma once

#include <cstdint>

#include "module_info_record.h"

// Bounds-checked little-endian reads of a file's bytes: every reader of PE
// headers asks has() before it reads.
struct PeReader {
    PeFile file;

    bool has(std::uint64_t offset, std::uint64_t length) const {
        return file.bytes && offset <= file.size && length <= file.size - offset;
    }
    std::uint16_t u16(std::uint64_t at) const {
        return static_cast<std::uint16_t>(file.bytes[at] | (file.bytes[at + 1] << 8));
    }
    std::uint32_t u32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    std::uint64_t u64(std::uint64_t at) const {
        return static_cast<std::uint64_t>(u32(at)) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
    }
};
