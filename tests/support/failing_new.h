#pragma once
// Allocations that fail on purpose: a test program linked with swivex_test_failing_new has
// every plain form of operator new and delete replaced: while a FailAllocationsFrom is alive,
// every allocation of at least that many bytes fails; while a FailAllocationAfter is alive,
// one allocation fails after the given number of others succeeded. No test needs the memory
// it runs out of.

#include <cstddef>

namespace swivex::test {

class FailAllocationsFrom {
public:
    explicit FailAllocationsFrom(std::size_t bytes);
    ~FailAllocationsFrom();
    FailAllocationsFrom(const FailAllocationsFrom&) = delete;
    FailAllocationsFrom& operator=(const FailAllocationsFrom&) = delete;
};

class FailAllocationAfter {
public:
    explicit FailAllocationAfter(long successes);
    ~FailAllocationAfter();
    FailAllocationAfter(const FailAllocationAfter&) = delete;
    FailAllocationAfter& operator=(const FailAllocationAfter&) = delete;
};

} // namespace swivex::test
