#include "guarded_view_windows.h"

#include <atomic>

namespace {

// The views being read. A report line holds one view at a time; a few
// slots leave room for a caller that holds two.
constexpr std::uintptr_t FREE = 0, RESERVED = 1;

struct Guard {
    std::atomic<std::uintptr_t> base{FREE};  // the view's address once it is filled in
    std::size_t size = 0;
    std::atomic<bool> replaced{false};  // the view became zeroed pages
};

constexpr int GUARD_SLOTS = 4;
Guard guards[GUARD_SLOTS];

// The address a fault could not read: the second parameter of both an
// access violation and an in-page error.
bool fault_address(const EXCEPTION_RECORD* record, std::uintptr_t* address) {
    if (record->ExceptionCode != EXCEPTION_IN_PAGE_ERROR && record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION)
        return false;
    if (record->NumberParameters < 2) return false;
    *address = record->ExceptionInformation[1];
    return true;
}

// Runs in the faulting thread before any frame handler. Views are mapped
// at the allocation granularity, so the pages that replace one can be
// placed at its very address; the faulting read is then repeated and reads
// zeros. Anything else (another address, a failed replacement) goes on to
// the handlers as before.
LONG CALLBACK replace_faulting_view(EXCEPTION_POINTERS* pointers) {
    std::uintptr_t address = 0;
    if (!fault_address(pointers->ExceptionRecord, &address)) return EXCEPTION_CONTINUE_SEARCH;
    for (Guard& guard : guards) {
        std::uintptr_t base = guard.base.load();
        if (base == FREE || base == RESERVED || guard.replaced.load() || address < base || address - base >= guard.size) continue;
        void* view = reinterpret_cast<void*>(base);
        if (!UnmapViewOfFile(view)) return EXCEPTION_CONTINUE_SEARCH;
        if (VirtualAlloc(view, guard.size, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) != view)
            return EXCEPTION_CONTINUE_SEARCH;
        guard.replaced.store(true);
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

void install_handler_once() {
    static const bool installed = AddVectoredExceptionHandler(1, replace_faulting_view) != nullptr;
    (void)installed;
}

int take_slot(std::uintptr_t base, std::size_t size) {
    for (int i = 0; i < GUARD_SLOTS; ++i) {
        std::uintptr_t expected = FREE;
        if (!guards[i].base.compare_exchange_strong(expected, RESERVED)) continue;
        guards[i].size = size;
        guards[i].replaced.store(false);
        guards[i].base.store(base);
        return i;
    }
    return -1;
}

}  // namespace

GuardedView::GuardedView(HANDLE mapping, std::size_t size) {
    install_handler_once();
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    if (!view) return;
    base_ = static_cast<const std::uint8_t*>(view);
    size_ = size;
    slot_ = take_slot(reinterpret_cast<std::uintptr_t>(view), size);
}

GuardedView::~GuardedView() {
    if (!base_) return;
    if (failed())
        VirtualFree(const_cast<std::uint8_t*>(base_), 0, MEM_RELEASE);
    else
        UnmapViewOfFile(base_);
    if (slot_ >= 0) guards[slot_].base.store(FREE);
}

bool GuardedView::failed() const { return slot_ >= 0 && guards[slot_].replaced.load(); }
