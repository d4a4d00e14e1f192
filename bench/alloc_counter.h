// Counts the heap allocations of the benchmark program (operator new replaced in
// alloc_counter.cpp), per thread: what a piece of work allocates on the calling thread is the
// difference of the count around it.
#pragma once

#include <cstdint>

namespace qs::bench {

uint64_t AllocationCount();  // the calling thread's allocations so far

}  // namespace qs::bench
