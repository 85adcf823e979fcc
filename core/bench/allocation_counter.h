#pragma once

namespace pesan::bench {

// Heap allocations made by this process so far.
long AllocationCount();

}  // namespace pesan::bench
