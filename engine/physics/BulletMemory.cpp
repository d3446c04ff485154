// Bullet's memory: freed blocks are kept by size and handed out again, so the small arrays Bullet
// makes and drops while shapes start and stop touching cost no heap allocation in steady play.
#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "engine/physics/detail/BulletWorld.h"

namespace engine::physics {
namespace {

// Every block starts with this; the caller's memory follows it at kHeader, 16-byte aligned.
struct BlockHeader {
    int32_t sizeClass; // kDirect: straight from the C library, not kept
    uint32_t offset;   // from the start of the allocation to the caller's memory
};
constexpr size_t kHeader = 16;
constexpr int kClasses = 13; // 16 bytes to 64 KiB in powers of two
constexpr int32_t kDirect = -1;
constexpr size_t ClassSize(int c) {
    return size_t(16) << c;
}

struct FreeBlock {
    FreeBlock* next;
};

// Small blocks come in runs cut from one allocation: a new pair of shapes touching needs a few
// at once, and a fresh peak of them should not reach the heap each time.
constexpr int kRunClasses = 7; // up to 1 KiB
constexpr int kFirstRun = 128; // per small class, made when the pool is installed
constexpr int kRun = 32;

struct Pool {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    FreeBlock* runs = nullptr; // every run, linked through its first 16 bytes
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed: Bullet objects may outlive static teardown
    return *pool;
}

// Cuts a run of blocks of class c onto its free list; the caller holds the lock.
bool AddRun(Pool& pool, int c, int count) {
    const size_t stride = kHeader + ClassSize(c);
    void* base = nullptr;
    if (posix_memalign(&base, kHeader, kHeader + stride * size_t(count)) != 0) return false;
    auto* run = static_cast<FreeBlock*>(base);
    run->next = pool.runs;
    pool.runs = run;
    char* first = static_cast<char*>(base) + kHeader;
    for (int i = count - 1; i >= 0; --i) {
        auto* b = reinterpret_cast<FreeBlock*>(first + stride * size_t(i));
        b->next = pool.free[c];
        pool.free[c] = b;
        ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(b) + kHeader, ClassSize(c));
    }
    return true;
}

BlockHeader* HeaderOf(void* user) {
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(user) - sizeof(BlockHeader));
}

void* AllocateDirect(size_t size, size_t alignment) {
    const size_t lead = alignment > kHeader ? alignment : kHeader;
    void* base = nullptr;
    if (posix_memalign(&base, lead, lead + size) != 0) return nullptr;
    char* user = static_cast<char*>(base) + lead;
    *HeaderOf(user) = BlockHeader{kDirect, static_cast<uint32_t>(lead)};
    return user;
}

void* Allocate(size_t size, int alignment) {
    if (alignment > int(kHeader) || size > ClassSize(kClasses - 1))
        return AllocateDirect(size, size_t(alignment > 0 ? alignment : 1));
    int c = 0;
    while (ClassSize(c) < size)
        ++c;
    Pool& pool = ThePool();
    {
        std::lock_guard lock(pool.mutex);
        if (!pool.free[c] && c < kRunClasses) AddRun(pool, c, kRun);
        if (FreeBlock* b = pool.free[c]) {
            ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<char*>(b) + kHeader, ClassSize(c));
            pool.free[c] = b->next;
            char* user = reinterpret_cast<char*>(b) + kHeader;
            *HeaderOf(user) = BlockHeader{c, uint32_t(kHeader)};
            return user;
        }
    }
    void* base = nullptr;
    if (posix_memalign(&base, kHeader, kHeader + ClassSize(c)) != 0) return nullptr;
    char* user = static_cast<char*>(base) + kHeader;
    *HeaderOf(user) = BlockHeader{c, uint32_t(kHeader)};
    return user;
}

void Release(void* user) {
    if (!user) return;
    const BlockHeader h = *HeaderOf(user);
    char* base = static_cast<char*>(user) - h.offset;
    if (h.sizeClass == kDirect) {
        std::free(base);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard lock(pool.mutex);
    auto* b = reinterpret_cast<FreeBlock*>(base);
    b->next = pool.free[h.sizeClass];
    pool.free[h.sizeClass] = b;
    // A kept block is off limits until handed out again, so the sanitizers still see late uses;
    // its header stays readable, or the leak checker could not follow the free list.
    ASAN_POISON_MEMORY_REGION(base + kHeader, ClassSize(h.sizeClass));
}

} // namespace

void UseBulletBlockPool() {
    // Before any Bullet object exists: a block the C library handed out must not reach Release.
    static std::once_flag once;
    std::call_once(once, [] {
        Pool& pool = ThePool();
        {
            std::lock_guard lock(pool.mutex);
            for (int c = 0; c < kRunClasses; ++c)
                AddRun(pool, c, kFirstRun);
        }
        btAlignedAllocSetCustomAligned(&Allocate, &Release);
    });
}

} // namespace engine::physics
