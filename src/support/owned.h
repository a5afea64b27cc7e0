#pragma once

#include <cstdlib>
#include <memory>

// A buffer from the C library's allocator (what the public operations hand
// out and take back), released with free on every path.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using MallocPtr = std::unique_ptr<T, FreeDeleter>;
