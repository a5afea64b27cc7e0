#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// A read-only view of a whole file whose reads cannot end the program.
//
// A read from a mapped view faults when the platform cannot page the bytes
// in: on Windows an in-page error (a network share that went away, a disk
// error), under Wine an access violation once the host truncated the file
// below the page. While the view lives, a fault inside it replaces the whole
// view by zeroed pages at the same address and the read goes on; failed()
// then tells the reader that what it read is not the file. Reads that do
// not fault cost nothing more than from a plain view.
class GuardedView {
public:
    GuardedView() = default;
    // Maps size bytes of the mapping from its start; empty when it cannot.
    GuardedView(HANDLE mapping, std::size_t size);
    ~GuardedView();
    GuardedView(const GuardedView&) = delete;
    GuardedView& operator=(const GuardedView&) = delete;

    const std::uint8_t* bytes() const { return base_; }
    std::size_t size() const { return base_ ? size_ : 0; }
    // Whether a read of the view faulted since it was mapped.
    bool failed() const;

private:
    const std::uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1;  // the guard's slot; -1: unguarded (every slot taken)
};
