#pragma once
// Routines: functions that run a little each frame, written as C++20 coroutines.
//
//   Routine Blink() { while (true) { Toggle(); co_await wait::Seconds{0.5f}; } }
//   StartRoutine(Blink());
#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"

namespace engine {

class RoutineRunner;
struct Time;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, Until, Routine };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;            // time (Seconds) or real time (RealSeconds) to resume at
        int64_t suspendedFrame = -1; // a NextFrame wait resumes on a later frame than this
        std::function<bool()> condition;
        uint64_t waitFor = 0; // routine id for a Routine wait
        RoutineRunner* scheduler = nullptr;
        const Time* clock = nullptr; // the scheduler's, read by the waits
        uint64_t id = 0;
        ObjectId owner;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a per-thread pool, so starting a routine in steady play does not go
        // to the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_Handle(h) {}
    Routine(Routine&& other) noexcept : m_Handle(other.m_Handle) { other.m_Handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = m_Handle;
        m_Handle = {};
        return h;
    }
    explicit operator bool() const { return static_cast<bool>(m_Handle); }

    // Awaiting a routine starts it under the same owner and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle m_Handle;
};

// What a routine's frame needs from the scheduler that runs it: an awaited routine starts there
// under the same owner, and waits for another routine ask it whether that one still runs.
class RoutineRunner {
public:
    virtual RoutineHandle Start(Routine routine, ObjectId owner) = 0;
    virtual bool IsRunning(RoutineHandle handle) const = 0;

protected:
    ~RoutineRunner() = default;
};

namespace wait {

// Resume on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume after this many seconds of scaled time; stands still while the time scale is 0.
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume after this many seconds of real (unscaled) time.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resume on the first frame the condition holds (checked once per frame, not before the next one).
struct Until {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Resume once another routine has run to its end (or was stopped).
struct For {
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine; }
    // Goes on at once when the routine already ended; the awaiting routine's scheduler knows.
    bool await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

} // namespace wait

struct Routine::Awaiter {
    Routine child;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle parent);
    void await_resume() const noexcept {}
};

} // namespace engine
