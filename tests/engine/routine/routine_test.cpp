// Routines: waits, stopping, ownership and interleaving.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/world/World.h"

using engine::Routine;
using engine::World;
namespace ew = engine::wait;

namespace {

// The log lives in the component, not in the routine, so tests can read it after the routine's own
// frame is gone.
struct Host : engine::Behaviour {
    std::vector<std::string> log;
};

// The name is taken by value, so the coroutine keeps its own copy across waits; a reference to the
// caller's temporary would dangle after the first one. With n = 2 it logs a0 at the start, a1 a
// frame later and "a end" a frame after that. With n = 0 it ends without waiting.
Routine Steps(Host* h, std::string name, int n) {
    for (int i = 0; i < n; ++i) {
        h->log.push_back(name + std::to_string(i));
        co_await ew::NextFrame{};
    }
    h->log.push_back(name + " end");
}

Host* MakeHost(World& world) {
    return world.CreateObject("host")->AddComponent<Host>();
}

} // namespace

TEST(Routines, RunAtOnceThenOncePerFrameInterleaved) {
    World world;
    Host* h = MakeHost(world);
    h->StartRoutine(Steps(h, "a", 2));
    h->StartRoutine(Steps(h, "b", 1));
    // No frame has run yet: StartRoutine itself runs each routine up to its first wait.
    EXPECT_EQ(h->log, (std::vector<std::string>{"a0", "b0"}));
    world.Frame(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"a0", "b0", "a1", "b end"}));
    world.Frame(0.02f);
    EXPECT_EQ(h->log.back(), "a end");
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST(Routines, SecondsOfSceneTimeStandStillWhilePausedRealSecondsDoNot) {
    World world;
    Host* h = MakeHost(world);
    // The host comes in as a parameter, not a capture. Parameters are copied into the coroutine's
    // frame, while captures stay in the lambda object and are lost with it.
    auto timed = [](Host* h) -> Routine {
        co_await ew::Seconds{0.1f};
        h->log.push_back("scaled");
    };
    auto real = [](Host* h) -> Routine {
        co_await ew::RealSeconds{0.1f};
        h->log.push_back("real");
    };
    h->StartRoutine(timed(h));
    h->StartRoutine(real(h));
    // Ten frames of 0.02 s give 0.2 real seconds, enough for the real wait of 0.1, while scene
    // time gains nothing at scale 0.
    world.time().timeScale = 0;
    for (int i = 0; i < 10; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"real"}));
    world.time().timeScale = 1;
    // Four frames bring scene time to 0.08 s, still short of 0.1. The fifth reaches it.
    for (int i = 0; i < 4; ++i)
        world.Frame(0.02f);
    EXPECT_EQ(h->log.size(), 1u);
    world.Frame(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Routines, UntilAndWaitingForAnotherRoutine) {
    World world;
    Host* h = MakeHost(world);
    bool open = false;
    auto gate = [](Host* h, bool* open) -> Routine {
        co_await ew::Until{[open] { return *open; }};
        h->log.push_back("gate");
    };
    auto outer = [](Host* h, bool* open) -> Routine {
        // Awaiting a routine runs it as a child: outer goes on in the frame after the inner one
        // ends, which is why "outer" is missing from the log below until one more frame has run.
        co_await [](Host* h, bool* open) -> Routine {
            co_await ew::Until{[open] { return *open; }};
            h->log.push_back("inner");
        }(h, open);
        h->log.push_back("outer");
    };
    engine::RoutineHandle g = h->StartRoutine(gate(h, &open));
    h->StartRoutine(outer(h, &open));
    world.Frame(0.02f);
    EXPECT_TRUE(h->log.empty());
    open = true;
    world.Frame(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"gate", "inner"}));
    EXPECT_FALSE(h->IsRoutineRunning(g));
    world.Frame(0.02f);
    EXPECT_EQ(h->log.back(), "outer");

    // Waits through a handle for a routine it did not start. Steps with n = 2 ends in the second
    // frame, so three frames leave room for the waiter to notice.
    auto waiter = [](Host* h, engine::RoutineHandle other) -> Routine {
        co_await ew::For{other};
        h->log.push_back("after");
    };
    engine::RoutineHandle slow = h->StartRoutine(Steps(h, "s", 2));
    h->StartRoutine(waiter(h, slow));
    world.Frame(0.02f);
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(h->log.back(), "after");
}

TEST(Routines, StopByHandleAndByDeactivationOrDestructionOfTheOwner) {
    World world;
    Host* h = MakeHost(world);
    engine::RoutineHandle a = h->StartRoutine(Steps(h, "a", 100));
    h->StartRoutine(Steps(h, "b", 100));
    h->StopRoutine(a);
    // StopRoutine also clears the handle it is given, so the caller is not left with one that
    // looks alive.
    EXPECT_FALSE(a);
    world.Frame(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"a0", "b0", "b1"}));

    h->gameObject().SetActive(false);
    // Checked without a frame in between: deactivation must stop the owner's routines at once.
    EXPECT_EQ(world.routines().Count(), 0u);
    // Active again first, so that the refusal below comes from the empty routine and not from an
    // inactive owner.
    h->gameObject().SetActive(true);
    EXPECT_FALSE(h->StartRoutine(Routine{})); // an empty routine starts nothing

    h->StartRoutine(Steps(h, "c", 100));
    world.Destroy(&h->gameObject());
    world.Frame(0.02f);
    EXPECT_EQ(world.routines().Count(), 0u);
}

TEST(Routines, ARoutineCanStopItself) {
    World world;
    Host* h = MakeHost(world);
    // A routine needs its own handle to stop itself, but the handle exists only when StartRoutine
    // returns. It is passed by pointer and filled in afterwards.
    struct Self {
        engine::RoutineHandle handle;
    } self;
    auto r = [](Host* h, Self* s) -> Routine {
        // This wait lets StartRoutine return and self.handle be set before the routine reads it.
        co_await ew::NextFrame{};
        // Stopping a running routine does not cut it off here. It carries on to its next wait, so
        // "stopped" is logged, and it is not resumed after that.
        h->StopRoutine(s->handle);
        h->log.push_back("stopped");
        co_await ew::NextFrame{};
        h->log.push_back("never");
    };
    self.handle = h->StartRoutine(r(h, &self));
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(h->log, (std::vector<std::string>{"stopped"}));
}

TEST(Routines, ManyStopsKeepEachOwnersRoutinesAndTheOrderOfTheRest) {
    World world;
    Host* a = MakeHost(world);
    Host* b = MakeHost(world);
    // Lives inside the coroutine's frame. The loop below has no end, so its destructor runs just
    // when the frame is destroyed, which makes the count a count of freed frames.
    struct Guard {
        int* destroyed;
        ~Guard() { ++*destroyed; }
    };
    int destroyed = 0;
    auto held = [](Host* h, std::string name, int* count) -> Routine {
        Guard guard{count};
        while (true) {
            h->log.push_back(name);
            co_await ew::NextFrame{};
        }
    };
    // Interleaved owners; most of b's stop one by one, enough for the list to be compacted.
    std::vector<engine::RoutineHandle> ofB;
    for (int i = 0; i < 100; ++i) {
        a->StartRoutine(held(a, "a" + std::to_string(i), &destroyed));
        ofB.push_back(b->StartRoutine(held(b, "b" + std::to_string(i), &destroyed)));
    }
    // b99 is left running on purpose: its handle must still find it after the 99 around it are
    // gone. Of 200 routines, 101 remain.
    for (int i = 0; i < 99; ++i)
        b->StopRoutine(ofB[i]);
    EXPECT_EQ(destroyed, 99); // a stopped frame goes at once, outside any routine
    EXPECT_EQ(world.routines().Count(), 101u);
    EXPECT_TRUE(world.routines().IsRunning(ofB[99]));
    a->log.clear();
    b->log.clear();
    world.Frame(0.02f);
    // All of a's routines run once each. The first and last names show that removing b's from
    // between them did not reorder the rest.
    ASSERT_EQ(a->log.size(), 100u);
    EXPECT_EQ(a->log.front(), "a0");
    EXPECT_EQ(a->log.back(), "a99");
    EXPECT_EQ(b->log, (std::vector<std::string>{"b99"}));

    a->StopAllRoutines();
    // 99 stopped earlier plus a's 100; b99 must survive its neighbour's StopAllRoutines.
    EXPECT_EQ(destroyed, 199);
    EXPECT_TRUE(world.routines().IsRunning(ofB[99]));
    b->StopAllRoutines();
    EXPECT_EQ(world.routines().Count(), 0u);
    EXPECT_EQ(destroyed, 200);
}
