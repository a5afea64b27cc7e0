#include "exception_names.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<ExceptionName, 41> EXCEPTION_NAMES{{
    {0x80000001u, "STATUS_GUARD_PAGE_VIOLATION", "guard page violation"},
    {0x80000002u, "STATUS_DATATYPE_MISALIGNMENT", "misaligned data"},
    {0x80000003u, "STATUS_BREAKPOINT", "breakpoint"},
    {0x80000004u, "STATUS_SINGLE_STEP", "single step"},
    {0xC0000005u, "STATUS_ACCESS_VIOLATION", "access violation"},
    {0xC0000006u, "STATUS_IN_PAGE_ERROR", "page could not be read in"},
    {0xC0000008u, "STATUS_INVALID_HANDLE", "invalid handle"},
    {0xC000000Du, "STATUS_INVALID_PARAMETER", "invalid parameter"},
    {0xC0000017u, "STATUS_NO_MEMORY", "out of memory"},
    {0xC000001Du, "STATUS_ILLEGAL_INSTRUCTION", "illegal instruction"},
    {0xC0000025u, "STATUS_NONCONTINUABLE_EXCEPTION", "continued after a noncontinuable exception"},
    {0xC0000026u, "STATUS_INVALID_DISPOSITION", "invalid exception disposition"},
    {0xC000007Bu, "STATUS_INVALID_IMAGE_FORMAT", "bad image (wrong architecture or damaged)"},
    {0xC000008Cu, "STATUS_ARRAY_BOUNDS_EXCEEDED", "array bounds exceeded"},
    {0xC000008Du, "STATUS_FLOAT_DENORMAL_OPERAND", "floating-point denormal operand"},
    {0xC000008Eu, "STATUS_FLOAT_DIVIDE_BY_ZERO", "floating-point division by zero"},
    {0xC000008Fu, "STATUS_FLOAT_INEXACT_RESULT", "floating-point inexact result"},
    {0xC0000090u, "STATUS_FLOAT_INVALID_OPERATION", "floating-point invalid operation"},
    {0xC0000091u, "STATUS_FLOAT_OVERFLOW", "floating-point overflow"},
    {0xC0000092u, "STATUS_FLOAT_STACK_CHECK", "floating-point stack check"},
    {0xC0000093u, "STATUS_FLOAT_UNDERFLOW", "floating-point underflow"},
    {0xC0000094u, "STATUS_INTEGER_DIVIDE_BY_ZERO", "integer division by zero"},
    {0xC0000095u, "STATUS_INTEGER_OVERFLOW", "integer overflow"},
    {0xC0000096u, "STATUS_PRIVILEGED_INSTRUCTION", "privileged instruction"},
    {0xC00000FDu, "STATUS_STACK_OVERFLOW", "stack overflow"},
    {0xC0000135u, "STATUS_DLL_NOT_FOUND", "a DLL needed at start is missing"},
    {0xC0000138u, "STATUS_ORDINAL_NOT_FOUND", "an imported ordinal is missing"},
    {0xC0000139u, "STATUS_ENTRYPOINT_NOT_FOUND", "an imported function is missing"},
    {0xC000013Au, "STATUS_CONTROL_C_EXIT", "ended by Ctrl+C"},
    {0xC0000142u, "STATUS_DLL_INIT_FAILED", "a DLL failed to initialise"},
    {0xC0000194u, "STATUS_POSSIBLE_DEADLOCK", "possible deadlock"},
    {0xC00002B4u, "STATUS_FLOAT_MULTIPLE_FAULTS", "floating-point multiple faults"},
    {0xC00002B5u, "STATUS_FLOAT_MULTIPLE_TRAPS", "floating-point multiple traps"},
    {0xC0000374u, "STATUS_HEAP_CORRUPTION", "heap corruption"},
    {0xC0000409u, "STATUS_STACK_BUFFER_OVERRUN", "stack buffer overrun (fail fast)"},
    {0xC0000417u, "STATUS_INVALID_CRUNTIME_PARAMETER", "invalid C runtime parameter"},
    {0xC0000420u, "STATUS_ASSERTION_FAILURE", "assertion failure"},
    {0xC0000602u, "STATUS_FAIL_FAST_EXCEPTION", "fail fast"},
    {0xC015000Fu, "STATUS_SXS_EARLY_DEACTIVATION", "activation context deactivated early"},
    {0xE0434352u, "CLR_EXCEPTION", ".NET exception"},
    {0xE06D7363u, "CPP_EXCEPTION", "C++ exception"},
}};

static_assert(std::is_sorted(EXCEPTION_NAMES.begin(), EXCEPTION_NAMES.end(),
                             [](const ExceptionName& a, const ExceptionName& b) { return a.code < b.code; }));

}  // namespace

std::span<const ExceptionName> exception_names() { return EXCEPTION_NAMES; }

const ExceptionName* exception_name(std::uint32_t code) {
    auto found = std::lower_bound(EXCEPTION_NAMES.begin(), EXCEPTION_NAMES.end(), code,
                                  [](const ExceptionName& entry, std::uint32_t value) { return entry.code < value; });
    return found != EXCEPTION_NAMES.end() && found->code == code ? &*found : nullptr;
}
