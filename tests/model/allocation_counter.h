// Heap allocations made through operator new in this test program so far.
// The replacement operators live in allocation_counter.cpp.
#pragma once

namespace solvexa::testing_support {
[[nodiscard]] long HeapAllocations();
}  // namespace solvexa::testing_support
