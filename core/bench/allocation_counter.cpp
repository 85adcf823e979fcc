#include "core/bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

}  // namespace

// Replaces the global allocator for the whole benchmark program, in a file of its own so that
// the compiler never sees an allocation and its release inlined side by side.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

long pesan::bench::AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
