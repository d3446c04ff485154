#pragma once
// Keeps the running routines and resumes them once per frame, in the order they were started.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

struct Time;

class RoutineScheduler final : public RoutineRunner {
public:
    explicit RoutineScheduler(const Time& time);
    ~RoutineScheduler();

    // Runs the routine at once up to its first wait. owner may be null (a free routine).
    RoutineHandle Start(Routine routine, ObjectId owner) override;
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const override;
    size_t Count() const;

    // Resumes every routine whose wait is over; called once per frame.
    void Resume();
    const Time& time() const { return m_Time; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Entry {
        Routine::Handle handle; // null once stopped
        uint64_t id;
        ObjectId owner;
        bool stopped;
        uint32_t prevOfOwner, nextOfOwner; // places of the owner's routines before and after
    };
    struct OwnerChain {
        uint32_t first = kNone, last = kNone;
    };
    bool Ready(const Routine::promise_type& p) const;
    void Run(size_t index);
    void StopAt(size_t index);
    OwnerChain& ChainOf(ObjectId owner);
    // Outside any routine: destroys the stopped frames, and drops stopped entries once they
    // are most of the list, so a stop costs O(1) over time.
    void Settle();
    void DestroyDead();
    void Compact();

    const Time& m_Time;
    std::vector<Entry> m_Entries;     // in start order, so ids ascend; stopped ones wait for Compact
    std::vector<OwnerChain> m_Owners; // by the owner's object index
    std::vector<Routine::Handle> m_Dead;
    uint64_t m_NextId = 1;
    int m_Running = 0;
    size_t m_Stopped = 0; // stopped entries still in the list
    size_t m_Live = 0;
};

} // namespace engine
