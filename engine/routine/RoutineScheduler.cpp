#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

RoutineScheduler::RoutineScheduler(const Time& time) : m_Time(time) {
    m_Entries.reserve(256);
    m_Dead.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : m_Entries)
        e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint64_t id = m_NextId++;
    auto& p = h.promise();
    p.scheduler = this;
    p.id = id;
    p.owner = owner;
    m_Entries.push_back({h, id, owner, false});
    Run(m_Entries.size() - 1);
    if (m_Running == 0 && m_HasStopped) Compact();
    return {id};
}

void RoutineScheduler::Run(size_t index) {
    Routine::Handle h = m_Entries[index].handle;
    ++m_Running;
    h.promise().wait = WaitKind::None;
    h.resume();
    --m_Running;
    // The list may have grown while the routine ran; the index still names the same entry.
    if (h.done()) {
        m_Entries[index].stopped = true;
        m_HasStopped = true;
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), handle.id,
                               [](const Entry& e, uint64_t id) { return e.id < id; });
    if (it == m_Entries.end() || it->id != handle.id || it->stopped) return;
    it->stopped = true;
    m_HasStopped = true;
    if (m_Running == 0) Compact();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    bool any = false;
    for (Entry& e : m_Entries)
        if (!e.stopped && e.owner == owner) {
            e.stopped = true;
            any = true;
        }
    if (!any) return;
    m_HasStopped = true;
    if (m_Running == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    auto it = std::lower_bound(m_Entries.begin(), m_Entries.end(), handle.id,
                               [](const Entry& e, uint64_t id) { return e.id < id; });
    return it != m_Entries.end() && it->id == handle.id && !it->stopped;
}

size_t RoutineScheduler::Count() const {
    return static_cast<size_t>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) { return !e.stopped; }));
}

bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
    switch (p.wait) {
    case WaitKind::None:
        return true;
    case WaitKind::NextFrame:
        return m_Time.frameCount > p.suspendedFrame;
    // A microsecond of slack so that five frames of 0.02 s make the 0.1 s they add up to.
    case WaitKind::Seconds:
        return m_Time.frameCount > p.suspendedFrame && m_Time.time >= p.until - 1e-6;
    case WaitKind::RealSeconds:
        return m_Time.frameCount > p.suspendedFrame && m_Time.realTime >= p.until - 1e-6;
    case WaitKind::Until:
        return m_Time.frameCount > p.suspendedFrame && (!p.condition || p.condition());
    case WaitKind::Routine:
        return !IsRunning({p.waitFor});
    }
    return true;
}

void RoutineScheduler::Resume() {
    const size_t count = m_Entries.size(); // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = m_Entries[i];
        if (e.stopped) continue;
        if (e.owner && !Object::Resolve(e.owner)) {
            e.stopped = true;
            m_HasStopped = true;
            continue;
        }
        if (!Ready(e.handle.promise())) continue;
        Run(i);
    }
    if (m_HasStopped) Compact();
}

void RoutineScheduler::Compact() {
    m_HasStopped = false;
    m_Dead.clear();
    size_t out = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].stopped)
            m_Dead.push_back(m_Entries[i].handle);
        else
            m_Entries[out++] = m_Entries[i];
    }
    m_Entries.resize(out);
    // Destroying a frame runs its locals' destructors, which may stop or start routines.
    ++m_Running;
    for (size_t i = 0; i < m_Dead.size(); ++i)
        m_Dead[i].destroy();
    --m_Running;
    m_Dead.clear();
}

} // namespace engine
