#pragma once
// The part of a world its objects reach themselves: the per-frame walks a behaviour joins and
// leaves, the starts waiting for the next frame, the watched transforms that moved, the routines
// and the trace. The world derives from it, so objects keep to the ground floor and never need the
// world's own header for these; every call here is inline and allocation-free once reserved.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/core/WalkedList.h"

namespace engine {

class RoutineScheduler;
class Trace;

class ObjectHost {
public:
    Trace* trace() const { return m_Trace; }

protected:
    ObjectHost(Trace* trace, RoutineScheduler& routines) : m_Trace(trace), m_HostRoutines(&routines) {}
    ~ObjectHost() = default;
    ObjectHost(const ObjectHost&) = delete;
    ObjectHost& operator=(const ObjectHost&) = delete;

    void RegisterBehaviour(Behaviour* b) {
        m_FixedUpdates.Add(b);
        m_Updates.Add(b);
        m_LateUpdates.Add(b);
    }
    void QueueStart(Behaviour* b) {
        b->m_StartQueued = true;
        b->m_StartPlace = m_PendingStart.size();
        m_PendingStart.push_back(b);
    }
    void AddMoved(Transform& t) {
        t.m_MovedIndex = static_cast<int>(m_MovedTransforms.size());
        m_MovedTransforms.push_back(&t);
    }
    void DropMoved(Transform& t) {
        m_MovedTransforms[static_cast<size_t>(t.m_MovedIndex)] = nullptr;
        t.m_MovedIndex = -1;
    }
    RoutineScheduler& hostRoutines() const { return *m_HostRoutines; }

    Trace* m_Trace;
    RoutineScheduler* m_HostRoutines;
    // A base, so it outlives every transform that may be on it.
    std::vector<Transform*> m_MovedTransforms;
    // One walk per per-frame callback, in creation order. A behaviour joins all three and leaves
    // one when the base callback first runs: one call learns it, whatever made the component.
    WalkedList<Behaviour*, &Behaviour::m_FixedUpdatePlace> m_FixedUpdates;
    WalkedList<Behaviour*, &Behaviour::m_UpdatePlace> m_Updates;
    WalkedList<Behaviour*, &Behaviour::m_LateUpdatePlace> m_LateUpdates;
    std::vector<Behaviour*> m_PendingStart; // null where one was destroyed

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
};

} // namespace engine
