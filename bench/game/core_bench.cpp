// The engine core and the bus: sends, a frame of many behaviours, many routines, a big scene.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/core/Behaviour.h"
#include "engine/world/World.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/bus/Messages.h"
#include "support/AllocCounter.h"

using namespace game;

namespace {

// The handler only increments a counter, so a send's measured time is nearly all the bus's own
// dispatch.
struct Receiver {
    int count = 0;
    void On(engine::Object*, const MessagePayload&) { ++count; }
};

// Forty identifiers of three subscribers each; sends go to the last one subscribed.
void SubscribeForty(Messages& bus, std::vector<std::string>& ids) {
    // Static because the bus is given pointers to the receivers and sends to them long after this
    // function has returned. The index i * 3 + s runs from 0 to 119, so each subscription has its
    // own receiver; changing 40 or 3 means changing the array size as well.
    static Receiver receivers[120];
    // The names share seven prefixes but the trailing number keeps each one unique: the last is
    // area4.event.39.
    for (int i = 0; i < 40; ++i)
        ids.push_back("area" + std::to_string(i % 7) + ".event." + std::to_string(i));
    for (int i = 0; i < 40; ++i)
        for (int s = 0; s < 3; ++s)
            bus.Subscribe(ids[i], &receivers[i * 3 + s],
                          MessageCallback::Of<&Receiver::On>(&receivers[i * 3 + s]));
}

// Each iteration delivers one message to the three receivers of the last identifier, through a
// key, so no name lookup is timed.
void BM_MessagesSend(benchmark::State& state) {
    engine::World world;
    Messages& bus = Messages::Initialize(world);
    std::vector<std::string> ids;
    SubscribeForty(bus, ids);
    // Resolved once, as a component does when it initializes.
    const MessageKey last = bus.Resolve(ids.back());
    // Read after the subscriptions and the key lookup, so that their allocations stay out of the
    // per-send figure.
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        bus.Send(last, nullptr, 1);
    state.counters["allocs_per_send"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    Messages::Deinitialize(world);
}
BENCHMARK(BM_MessagesSend);

// The rare caller with only a string: the worst case, an identifier found last.
void BM_MessagesSendByString(benchmark::State& state) {
    engine::World world;
    Messages& bus = Messages::Initialize(world);
    std::vector<std::string> ids;
    SubscribeForty(bus, ids);
    // The same message as in BM_MessagesSend, but passed as a string, so every send includes
    // finding the identifier. The gap between the two results is the price of not keeping a key.
    const std::string& last = ids.back();
    for (auto _ : state)
        bus.Send(last, nullptr, 1);
    // The bus is taken down through the world it was initialized with, so this has to happen while
    // that world still exists.
    Messages::Deinitialize(world);
}
BENCHMARK(BM_MessagesSendByString);

// The empty override gives the engine an Update to call that does no work, leaving the cost of
// reaching it. It also serves as the host for routines below.
struct Empty : engine::Behaviour {
    void Update() override {}
};

void BM_Frame1000Behaviours(benchmark::State& state) {
    engine::World world;
    for (int i = 0; i < 1000; ++i)
        world.CreateObject("b" + std::to_string(i))->AddComponent<Empty>();
    for (int i = 0; i < 3; ++i)
        world.Frame(0.02f); // past the starts
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        world.Frame(0.02f);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Frame1000Behaviours)->Unit(benchmark::kMicrosecond);

// This coroutine never finishes, so the number of live routines stays constant throughout a
// measurement. The co_await is what hands control back; without it the loop would spin inside a
// single frame.
engine::Routine Forever() {
    while (true)
        co_await engine::wait::NextFrame{};
}

// All the routines hang on one host, so a frame holds a single behaviour update beside 1000
// resumes, and the result can be set against BM_Frame1000Behaviours.
void BM_Routines1000(benchmark::State& state) {
    engine::World world;
    auto* host = world.CreateObject("host")->AddComponent<Empty>();
    for (int i = 0; i < 1000; ++i)
        host->StartRoutine(Forever());
    for (int i = 0; i < 3; ++i)
        world.Frame(0.02f);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        world.Frame(0.02f); // every routine resumes: each waits for the next frame
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_Routines1000)->Unit(benchmark::kMicrosecond);

// Writes one root object with 1000 children, so the loader returns a single root. The comma goes
// before every child but the first, which keeps the JSON valid. Child 400, for example, gets
// position [400,0,1] and, as 400 % 360 is 40, a turn of 40 degrees about y.
std::string BigScene() {
    std::ostringstream s;
    s << R"({"objects":[{"name":"scene","children":[)";
    for (int i = 0; i < 1000; ++i) {
        if (i) s << ',';
        s << R"({"name":"o)" << i << R"(","tag":"Untagged","layer":0,"transform":{"position":[)" << i
          << R"(,0,1],"rotation":{"euler":[0,)" << i % 360
          << R"(,0]},"scale":[1,1,1]},"components":[{"type":"Image","color":[1,0.5,0.5,1],"sprite":"s"}]})";
    }
    s << "]}]}";
    return s.str();
}

void BM_SceneLoad1000(benchmark::State& state) {
    engine::World world;
    // Built once before the loop, so only parsing, building and placing the objects are timed, not
    // writing the text.
    const std::string text = BigScene();
    for (auto _ : state) {
        std::vector<engine::GameObject*> roots;
        std::string error;
        if (!engine::SceneBuilder::BuildSceneText(world, text, "big.json", roots, error))
            state.SkipWithError(error.c_str());
        engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
        // Each pass removes what it loaded, with a frame run after the Destroy calls, while the
        // clock is stopped. Otherwise the world would grow by 1001 objects an iteration and later
        // loads would be measured in an ever fuller world.
        state.PauseTiming();
        for (engine::GameObject* r : roots)
            world.Destroy(r);
        world.Frame(0.02f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoad1000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// A whole frame of the game scene as the content has it now; grows as the level does.
void BM_FrameHouse(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    std::string error;
    if (!world.scenes().LoadNow("House", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Ten frames, 0.2 s of game time, let the freshly loaded scene settle before the allocation
    // count is read.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.02f);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        world.Frame(0.02f);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameHouse)->Unit(benchmark::kMicrosecond);

} // namespace
