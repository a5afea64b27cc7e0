// wildcard_match on arbitrary name and pattern pairs: the input is split at
// its first NUL byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/wildcard_match.h"

namespace {

bool shift_jis_lead_byte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t split = bytes.find('\0');
    std::string name = bytes.substr(0, split);
    std::string pattern = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    // Equal texts always match; a lone "*" matches every non-empty name that
    // does not itself start with "*" (which the pattern's "*" then matches
    // literally, as every pattern character matches its own value first).
    // Both hold in single-byte and in double-byte code pages.
    for (LeadBytePredicate rule : {LeadBytePredicate{nullptr}, LeadBytePredicate{shift_jis_lead_byte}}) {
        bool matched = wildcard_match(name.c_str(), pattern.c_str(), rule);
        if (name == pattern && !matched) __builtin_trap();
        if (!name.empty() && name[0] != '*' && !wildcard_match(name.c_str(), "*", rule)) __builtin_trap();
    }
    // In UTF-16 the same rules hold, and ASCII text matches as 8-bit text does.
    std::basic_string<WideChar> wide_name(name.begin(), name.end()), wide_pattern(pattern.begin(), pattern.end());
    bool wide_matched = wildcard_match(wide_name.c_str(), wide_pattern.c_str());
    if (name == pattern && !wide_matched) __builtin_trap();
    auto ascii = [](const std::string& s) {
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    if (ascii(name) && ascii(pattern) && wide_matched != wildcard_match(name.c_str(), pattern.c_str())) __builtin_trap();
    return 0;
}
