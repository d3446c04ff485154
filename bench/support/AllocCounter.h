#pragma once
// Counts heap allocations made by this process (global operator new, and the library allocator
// hooks that forward here), so a benchmark can report allocations per frame.
#include <cstddef>
#include <cstdint>

namespace bench {

uint64_t AllocationCount();
// For library allocator hooks (Bullet, Detour): count one allocation made outside operator new.
void CountAllocation();

// Allocations between construction and Stop(), or the destructor's read.
class AllocScope {
public:
    AllocScope() : m_Start(AllocationCount()) {}
    uint64_t Stop() const { return AllocationCount() - m_Start; }

private:
    uint64_t m_Start;
};

} // namespace bench
