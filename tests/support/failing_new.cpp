#include "tests/support/failing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations of at least this many bytes fail while it is non-zero.
std::atomic<std::size_t> gFailAllocationsFrom{0};
// Allocations that still succeed before one fails; negative: none fails.
std::atomic<long> gSuccessesBeforeFailure{-1};

void* Allocate(std::size_t size) {
    const std::size_t limit = gFailAllocationsFrom.load();
    if (limit != 0 && size >= limit) {
        return nullptr;
    }
    long left = gSuccessesBeforeFailure.load();
    while (left >= 0 && !gSuccessesBeforeFailure.compare_exchange_weak(left, left - 1)) {
    }
    if (left == 0) {
        return nullptr; // the counter is now -1: only this one fails
    }
    return std::malloc(size == 0 ? 1 : size);
}

} // namespace

namespace swivex::test {

FailAllocationsFrom::FailAllocationsFrom(std::size_t bytes) { gFailAllocationsFrom = bytes; }
FailAllocationsFrom::~FailAllocationsFrom() { gFailAllocationsFrom = 0; }

FailAllocationAfter::FailAllocationAfter(long successes) { gSuccessesBeforeFailure = successes; }
FailAllocationAfter::~FailAllocationAfter() { gSuccessesBeforeFailure = -1; }

} // namespace swivex::test

// Every plain form of new and delete is replaced together, so that each block is freed by
// the allocator that made it.
void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
