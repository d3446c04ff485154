#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

RoutineScheduler::RoutineScheduler(const Time& time) : m_Time(time) {
    m_Entries.reserve(256);
    m_Dead.reserve(64);
    // As many owners as the world reserves objects for, so a late first routine does not allocate.
    m_Owners.reserve(1024);
}

RoutineScheduler::~RoutineScheduler() {
    ++m_Running; // frames' destructors may stop or start routines; nothing compacts now
    size_t destroyed = 0;
    while (true) {
        for (size_t i = 0; i < m_Entries.size(); ++i)
            if (!m_Entries[i].stopped) StopAt(i);
        if (destroyed == m_Dead.size()) break;
        while (destroyed < m_Dead.size())
            m_Dead[destroyed++].destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectId owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const uint64_t id = m_NextId++;
    auto& p = h.promise();
    p.scheduler = this;
    p.clock = &m_Time;
    p.id = id;
    p.owner = owner;
    const auto place = static_cast<uint32_t>(m_Entries.size());
    OwnerChain& chain = ChainOf(owner);
    m_Entries.push_back({h, id, owner, false, chain.last, kNone});
    if (chain.last != kNone)
        m_Entries[chain.last].nextOfOwner = place;
    else
        chain.first = place;
    chain.last = place;
    ++m_Live;
    Run(place);
    Settle();
    return {id};
}

RoutineScheduler::OwnerChain& RoutineScheduler::ChainOf(ObjectId owner) {
    if (owner.index >= m_Owners.size()) m_Owners.resize(owner.index + 1);
    return m_Owners[owner.index];
}

void RoutineScheduler::Run(size_t index) {
    Routine::Handle h = m_Entries[index].handle;
    ++m_Running;
    h.promise().wait = WaitKind::None;
    h.resume();
    --m_Running;
    // The list may have grown while the routine ran; the index still names the same entry.
    if (h.done() && !m_Entries[index].stopped) StopAt(index);
}

void RoutineScheduler::StopAt(size_t index) {
    Entry& e = m_Entries[index];
    e.stopped = true;
    ++m_Stopped;
    --m_Live;
    OwnerChain& chain = m_Owners[e.owner.index];
    if (e.prevOfOwner != kNone)
        m_Entries[e.prevOfOwner].nextOfOwner = e.nextOfOwner;
    else
        chain.first = e.nextOfOwner;
    if (e.nextOfOwner != kNone)
        m_Entries[e.nextOfOwner].prevOfOwner = e.prevOfOwner;
    else
        chain.last = e.prevOfOwner;
    m_Dead.push_back(e.handle);
    e.handle = {};
}

static size_t PlaceOf(const auto& entries, uint64_t id) {
    auto it = std::lower_bound(entries.begin(), entries.end(), id,
                               [](const auto& e, uint64_t value) { return e.id < value; });
    return it != entries.end() && it->id == id ? static_cast<size_t>(it - entries.begin()) : SIZE_MAX;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    const size_t place = PlaceOf(m_Entries, handle.id);
    if (place == SIZE_MAX || m_Entries[place].stopped) return;
    StopAt(place);
    Settle();
}

void RoutineScheduler::StopAll(ObjectId owner) {
    if (owner.index >= m_Owners.size()) return;
    // Oldest first; only this owner's routines are visited, not the whole list.
    for (uint32_t place = m_Owners[owner.index].first; place != kNone;) {
        const uint32_t next = m_Entries[place].nextOfOwner;
        if (m_Entries[place].owner == owner) StopAt(place); // a slot's earlier owner may linger
        place = next;
    }
    Settle();
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) return false;
    const size_t place = PlaceOf(m_Entries, handle.id);
    return place != SIZE_MAX && !m_Entries[place].stopped;
}

size_t RoutineScheduler::Count() const {
    return m_Live;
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
    ++m_Running;                           // stops during the pass are settled once it ends
    const size_t count = m_Entries.size(); // routines started during this pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Entry& e = m_Entries[i];
        if (e.stopped) continue;
        if (e.owner && !Object::Resolve(e.owner)) {
            StopAt(i);
            continue;
        }
        if (!Ready(e.handle.promise())) continue;
        Run(i);
    }
    --m_Running;
    if (m_Running > 0) return;
    DestroyDead();
    if (m_Stopped > 0) Compact();
}

void RoutineScheduler::Settle() {
    if (m_Running > 0) return;
    DestroyDead();
    while (!m_Entries.empty() && m_Entries.back().stopped) { // the newest go without a pass
        m_Entries.pop_back();
        --m_Stopped;
    }
    if (m_Stopped > 32 && m_Stopped * 2 > m_Entries.size()) Compact();
}

void RoutineScheduler::DestroyDead() {
    // Destroying a frame runs its locals' destructors, which may stop or start routines.
    ++m_Running;
    for (size_t i = 0; i < m_Dead.size(); ++i)
        m_Dead[i].destroy();
    m_Dead.clear();
    --m_Running;
}

void RoutineScheduler::Compact() {
    size_t out = 0;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].stopped) m_Entries[out++] = m_Entries[i];
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(out), m_Entries.end());
    m_Stopped = 0;
    // Order is kept, so each owner's chain is rebuilt in the same order at the new places.
    for (const Entry& e : m_Entries)
        m_Owners[e.owner.index] = {};
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        Entry& e = m_Entries[i];
        OwnerChain& chain = m_Owners[e.owner.index];
        const auto place = static_cast<uint32_t>(i);
        e.prevOfOwner = chain.last;
        e.nextOfOwner = kNone;
        if (chain.last != kNone)
            m_Entries[chain.last].nextOfOwner = place;
        else
            chain.first = place;
        chain.last = place;
    }
}

} // namespace engine
