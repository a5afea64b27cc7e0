#pragma once

#include <cstddef>
#include <string_view>

// Whether the bytes at the start of a file are the headers of a 64-bit x64
// program: "MZ", a PE header inside the bytes with machine AMD64, the
// executable mark without the DLL mark, and a PE32+ optional header. The
// 32-bit program starts wzinfo_x64.bin only when this holds, so a copy of
// itself under that name can never start another copy.
bool is_x64_program_image(std::string_view head);

// How many bytes of a file is_x64_program_image needs at most.
inline constexpr std::size_t PROGRAM_HEAD_SIZE = 4096;
