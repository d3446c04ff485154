// Bullet's memory once a physics world exists: blocks of every size and alignment are usable and
// whole, and a freed block is handed out again instead of asking the heap.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/world/World.h"

namespace {

TEST(PhysicsMemory, BlocksAreAlignedWholeAndReused) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});

    struct Case {
        size_t size;
        int alignment;
    };
    const Case cases[] = {{1, 16},    {16, 16},    {17, 16}, {500, 16},  {1024, 16},
                          {4000, 16}, {70000, 16}, {24, 64}, {3000, 128}};
    std::vector<void*> blocks;
    for (const Case& c : cases) {
        void* p = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % uintptr_t(c.alignment), 0u) << c.size << " bytes";
        std::memset(p, int(c.size & 0xff), c.size);
        blocks.push_back(p);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        EXPECT_EQ(bytes[0], cases[i].size & 0xff)
            << "a neighbour wrote over a " << cases[i].size << "-byte block";
        EXPECT_EQ(bytes[cases[i].size - 1], cases[i].size & 0xff);
    }
    for (void* p : blocks)
        btAlignedFree(p);

    // The last block of a size freed is the next one handed out.
    for (size_t size : {size_t(40), size_t(600), size_t(5000)}) {
        void* first = btAlignedAlloc(size, 16);
        btAlignedFree(first);
        void* again = btAlignedAlloc(size, 16);
        EXPECT_EQ(again, first) << size << " bytes";
        btAlignedFree(again);
    }
}

} // namespace
