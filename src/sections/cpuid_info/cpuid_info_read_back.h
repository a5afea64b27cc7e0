#pragma once

#include <cstdint>
#include <string>

// One line of the CPUID dump as the comparer reads it back: a vendor line
// (leaf, eax and the vendor text), a processor-name line (the text alone)
// or the four registers of a leaf.
enum class CpuidLineKind { registers, vendor, name };

struct CpuidLine {
    CpuidLineKind kind = CpuidLineKind::registers;
    std::uint32_t leaf = 0;  // for a name line: the leaf that completes it
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    std::string text;  // vendor or name text
};
