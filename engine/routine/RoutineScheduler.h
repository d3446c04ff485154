#pragma once
// Keeps the running routines and resumes them once per frame, in the order they were started.
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait. owner may be null (a free routine).
    RoutineHandle Start(Routine routine, ObjectId owner);
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;

    // Resumes every routine whose wait is over; called once per frame.
    void Resume();
    const Time& time() const { return m_Time; }

private:
    struct Entry {
        Routine::Handle handle;
        uint64_t id;
        ObjectId owner;
        bool stopped;
    };
    bool Ready(const Routine::promise_type& p) const;
    void Run(size_t index);
    void Compact();

    const Time& m_Time;
    std::vector<Entry> m_Entries;
    std::vector<Routine::Handle> m_Dead;
    uint64_t m_NextId = 1;
    int m_Running = 0;
    bool m_HasStopped = false;
};

} // namespace engine
