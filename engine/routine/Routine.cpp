#include "engine/routine/Routine.h"

#include <exception>

#include "engine/routine/RoutineScheduler.h"
#include "engine/time/Time.h"

namespace engine {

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
    p.suspendedFrame = p.scheduler->time().frameCount;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.until = p.scheduler->time().time + seconds;
    p.suspendedFrame = p.scheduler->time().frameCount;
}

void RealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.until = p.scheduler->time().realTime + seconds;
    p.suspendedFrame = p.scheduler->time().frameCount;
}

void Until::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.condition = std::move(condition);
    p.suspendedFrame = p.scheduler->time().frameCount;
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
