#include "engine/routine/Routine.h"

#include <cstddef>
#include <exception>

#include "engine/time/Time.h"

namespace engine {

namespace {
// Frames are pooled per thread (a world's routines start and end on the thread that runs it):
// blocks of a size class are cut from slabs in address order and reused last-freed first, so
// a run of routines sits together in memory instead of among the objects' own allocations.
constexpr std::size_t kBlock = 64;
constexpr std::size_t kClasses = 8; // frames up to 512 bytes are pooled
constexpr std::size_t kSlabBytes = 64 * 1024;
struct FreeBlock {
    FreeBlock* next;
};
// Trivially destructible, so a frame freed late in the thread's exit still finds it; the slabs
// stay with the thread for its life.
struct FramePool {
    FreeBlock* free[kClasses];
    char* cursor[kClasses];
    char* end[kClasses];
};
thread_local FramePool t_Frames{};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // the sanitizer sees each frame on its own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

std::size_t ClassOf(std::size_t size) {
    return (size + kBlock - 1) / kBlock - 1;
}
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size);
    FramePool& pool = t_Frames;
    if (FreeBlock* f = pool.free[c]) {
        pool.free[c] = f->next;
        return f;
    }
    const std::size_t bytes = (c + 1) * kBlock;
    if (static_cast<std::size_t>(pool.end[c] - pool.cursor[c]) < bytes) {
        pool.cursor[c] = static_cast<char*>(::operator new(kSlabBytes));
        pool.end[c] = pool.cursor[c] + kSlabBytes;
    }
    void* frame = pool.cursor[c];
    pool.cursor[c] += bytes;
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses) return ::operator delete(frame);
    FramePool& pool = t_Frames;
    auto* f = static_cast<FreeBlock*>(frame);
    f->next = pool.free[c];
    pool.free[c] = f;
}

void Routine::promise_type::unhandled_exception() {
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_Handle) m_Handle.destroy();
        m_Handle = other.m_Handle;
        other.m_Handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_Handle) m_Handle.destroy();
}

Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this), {}};
}

bool Routine::Awaiter::await_suspend(Routine::Handle parent) {
    auto& p = parent.promise();
    started = p.scheduler->Start(std::move(child), p.owner);
    if (!p.scheduler->IsRunning(started)) return false; // finished at once: go on without a frame
    p.wait = WaitKind::Routine;
    p.waitFor = started.id;
    return true;
}

namespace wait {

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.suspendedFrame = p.clock->frameCount;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.until = p.clock->time + seconds;
    p.suspendedFrame = p.clock->frameCount;
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.until = p.clock->realTime + seconds;
    p.suspendedFrame = p.clock->frameCount;
}

void Until::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.condition = std::move(condition);
    p.suspendedFrame = p.clock->frameCount;
}

bool For::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    if (!p.scheduler || !p.scheduler->IsRunning(routine)) return false;
    p.wait = WaitKind::Routine;
    p.waitFor = routine.id;
    return true;
}

} // namespace wait
} // namespace engine
