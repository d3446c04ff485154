#pragma once
// Counts every heap allocation of this process: malloc and its kin, and every operator new
// (which goes through malloc), so a benchmark can report allocations per frame. The libraries'
// allocator hooks (set in the benchmark main) allocate through CountedMalloc.
#include <cstddef>
#include <cstdint>

namespace bench {

uint64_t AllocationCount();
// One counted allocation, for library allocator hooks; CountedFree releases it.
void* CountedMalloc(std::size_t size);
void CountedFree(void* p);

// Allocations between construction and Stop(), or the destructor's read.
class AllocScope {
public:
    AllocScope() : m_Start(AllocationCount()) {}
    uint64_t Stop() const { return AllocationCount() - m_Start; }

private:
    uint64_t m_Start;
};

} // namespace bench
