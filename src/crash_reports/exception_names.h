#pragma once

#include <cstdint>
#include <span>

// A name for an exception code that a crash report gives: the platform's
// symbol for it and a few words a reader understands.
struct ExceptionName {
    std::uint32_t code;
    const char* symbol;       // "STATUS_ACCESS_VIOLATION"
    const char* description;  // "access violation"
};

// The codes a crashed program commonly ends with: the NTSTATUS values the
// platform documents as exception codes, and the codes the C++ and .NET
// runtimes raise. Ordered by code.
std::span<const ExceptionName> exception_names();

// The entry for code, or null when the table does not know it.
const ExceptionName* exception_name(std::uint32_t code);
