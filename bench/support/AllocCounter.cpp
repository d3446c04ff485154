/*
 * Counts heap allocations for the whole process by replacing the global operator new and, where no
 * sanitizer owns it, the malloc family. Every path ends in one shared counter, which is only ever
 * added to, so callers take the difference of two readings. HORROR_COUNT_MALLOC decides where a
 * block is counted: at malloc when that is replaced, otherwise in operator new and CountedMalloc.
 * That keeps an operator new that goes on to malloc from being counted twice.
 */
#include "support/AllocCounter.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include <unistd.h>

// Under the sanitizers their runtime owns malloc, so only operator new is counted there; the
// figures come from the release build, which counts everything.
#if defined(__SANITIZE_ADDRESS__)
#define HORROR_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HORROR_COUNT_MALLOC 0
#endif
#endif
#ifndef HORROR_COUNT_MALLOC
#define HORROR_COUNT_MALLOC 1
#endif

namespace {

// Constant-initialised, so it is ready for allocations made before main. Relaxed order is enough:
// threads lose no increments, and the number guards no other data.
std::atomic<uint64_t> g_Allocations{0};

inline void Count() {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
}

// operator new counts only when malloc does not.
inline void CountNew() {
    if constexpr (!HORROR_COUNT_MALLOC) Count();
}

void* NewBlock(std::size_t size) {
    CountNew();
    // A size of 0 becomes 1, since operator new must return a real pointer even then and malloc(0)
    // may return null.
    return std::malloc(size ? size : 1);
}

void* NewAligned(std::size_t size, std::align_val_t align) {
    CountNew();
    const auto a = static_cast<std::size_t>(align);
    void* p = nullptr;
    // posix_memalign refuses alignments below the pointer size, so smaller ones are raised: with
    // 8-byte pointers, 4 becomes 8. Failure comes back as null, which the callers turn into
    // bad_alloc or pass on.
    return posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size ? size : 1) == 0 ? p : nullptr;
}

} // namespace

namespace bench {

uint64_t AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}

void* CountedMalloc(std::size_t size) {
    // With malloc replaced, the call below already counts.
    if constexpr (!HORROR_COUNT_MALLOC) Count();
    return std::malloc(size);
}

void CountedFree(void* p) {
    std::free(p);
}

} // namespace bench

#if HORROR_COUNT_MALLOC
// The C library's allocator stays in charge; these count and hand over. The C library and every
// shared library (Bullet, Detour, SDL) resolve malloc here.
extern "C" {
// glibc's own entry points. Calling these rather than malloc keeps the replacements below from
// calling themselves.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t align, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
    // Counted before the outcome is known, so a failed request counts as well; posix_memalign
    // below counts successes only.
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // A resize counts as one allocation, even if the block stays where it is.
    if (size) Count(); // a realloc to 0 frees
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    Count();
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    Count();
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    // The second test lets only powers of two through: 16 & 15 is 0, while 24 & 23 is 16 and is
    // refused. On either error *out is left untouched.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    Count();
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    Count();
    return __libc_memalign(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), size);
}
void* pvalloc(std::size_t size) noexcept {
    Count();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with a page of 4096, 5000 bytes become 9095 / 4096 = 2 pages, or
    // 8192 bytes.
    return __libc_memalign(page, (size + page - 1) / page * page);
}
}
#endif

void* operator new(std::size_t size) {
    // The throwing forms differ from the nothrow ones only in turning null into bad_alloc.
    if (void* p = NewBlock(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NewBlock(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NewBlock(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = NewAligned(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return NewAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return NewAligned(size, align);
}

// Every form of delete can use free, aligned ones included, because blocks from posix_memalign are
// released the same way. Frees are not counted, so the total never goes down.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
