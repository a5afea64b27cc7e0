// wildcard_match on arbitrary name and pattern pairs: the input is split at
// its first NUL byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/wildcard_match.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::size_t split = bytes.find('\0');
    std::string name = bytes.substr(0, split);
    std::string pattern = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    bool matched = wildcard_match(name.c_str(), pattern.c_str());
    // Equal texts always match; a lone "*" matches every non-empty name that
    // does not itself start with "*" (which the pattern's "*" then matches
    // literally, as every pattern character matches its own value first).
    if (name == pattern && !matched) __builtin_trap();
    if (!name.empty() && name[0] != '*' && !wildcard_match(name.c_str(), "*")) __builtin_trap();
    return 0;
}
