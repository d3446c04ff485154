#pragma once
// The part of a world its objects reach themselves: the per-frame walks a behaviour joins and
// leaves, the starts waiting for the next frame, the watched transforms that moved, the routines
// and the trace, and the few things only the world knows (the registry, the scenes' roots). The
// world derives from it, so objects keep to the ground floor and never need the world's own
// header; the per-frame calls here are inline and allocation-free once reserved.
#include <cstddef>
#include <vector>

#include "engine/core/WalkedList.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class RoutineScheduler;
class Scene;
class Trace;
class Transform;

// A behaviour's places in the host's walks; the behaviour keeps them, so leaving a walk is O(1).
size_t& FixedUpdatePlace(Behaviour* b);
size_t& UpdatePlace(Behaviour* b);
size_t& LateUpdatePlace(Behaviour* b);

class ObjectHost {
public:
    Trace* trace() const { return m_Trace; }

protected:
    ObjectHost(Trace* trace, RoutineScheduler& routines) : m_Trace(trace), m_HostRoutines(&routines) {}
    ~ObjectHost() = default;
    ObjectHost(const ObjectHost&) = delete;
    ObjectHost& operator=(const ObjectHost&) = delete;

    // Sets the registered type on a component made in code: the registry is the data loader's.
    virtual void TagComponent(Component& c) const = 0;
    // False, with the reason logged, when the object may not hold the component made in code (a
    // second of a type held once per object); the component is then thrown away unattached.
    virtual bool Accepts(const GameObject& go, const Component& c) const = 0;
    // A scene's roots in order (index past the end: last); the scenes are the world's.
    virtual void AddRoot(Scene& scene, GameObject& root, size_t index) = 0;
    virtual void RemoveRoot(Scene& scene, GameObject& root) = 0;
    virtual size_t RootIndex(const Scene& scene, const GameObject& root) const = 0;

    void RegisterBehaviour(Behaviour* b) {
        m_FixedUpdates.Add(b);
        m_Updates.Add(b);
        m_LateUpdates.Add(b);
    }
    // The behaviour's place among the pending starts.
    size_t QueueStart(Behaviour* b) {
        m_PendingStart.push_back(b);
        return m_PendingStart.size() - 1;
    }
    // The transform's place on the moved list.
    int AddMoved(Transform* t) {
        m_MovedTransforms.push_back(t);
        return static_cast<int>(m_MovedTransforms.size() - 1);
    }
    void DropMoved(int place) { m_MovedTransforms[static_cast<size_t>(place)] = nullptr; }
    RoutineScheduler& hostRoutines() const { return *m_HostRoutines; }

    Trace* m_Trace;
    RoutineScheduler* m_HostRoutines;
    // A base, so it outlives every transform that may be on it.
    std::vector<Transform*> m_MovedTransforms;
    // One walk per per-frame callback, in creation order. A behaviour joins all three and leaves
    // one when the base callback first runs: one call learns it, whatever made the component.
    WalkedList<Behaviour*, &FixedUpdatePlace> m_FixedUpdates;
    WalkedList<Behaviour*, &UpdatePlace> m_Updates;
    WalkedList<Behaviour*, &LateUpdatePlace> m_LateUpdates;
    std::vector<Behaviour*> m_PendingStart; // null where one was destroyed

private:
    friend class GameObject;
    friend class Behaviour;
    friend class Transform;
};

} // namespace engine
