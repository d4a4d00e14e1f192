// Counts every heap allocation of the benchmark program (operator new replaced in
// alloc_counter.cpp): what a piece of work allocates is the difference of the count around it.
#pragma once

#include <cstdint>

namespace qs::bench {

uint64_t AllocationCount();

}  // namespace qs::bench
