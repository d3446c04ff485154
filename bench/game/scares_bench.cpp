// The scare manager's scan over 32 scares on the scares' test level: with the player out of every
// scare's range (the whole list walked), and in range of them all after one has fired (the first
// ready one refused by its class's reuse time).
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/ScaryObjectManager.h"
#include "game/world/ScaryObject.h"

using namespace game;

namespace {

constexpr float kFrame = 0.02f;
constexpr int kScares = 32;

struct ScaresRound {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameplayDirector* director = nullptr;
    ScaryObjectManager* manager = nullptr;
    bool ok = false;

    // Copies of the crate scare by the player's spawn fill the level's six up to 32.
    ScaresRound() {
        std::string error;
        if (!world.scenes().LoadNow("ScaresTest", &error)) return;
        director = world.FindObjectOfType<GameplayDirector>(true);
        engine::GameObject* crate = world.Find("CrateThrow");
        if (!director || !crate) return;
        for (int i = 0; i < kScares - 6; ++i) {
            engine::GameObject* copy = world.Instantiate(*crate, crate->transform().parent());
            copy->transform().SetPosition({22.f + 0.25f * static_cast<float>(i), 1, 6});
        }
        for (int i = 0; i < 300 && !director->IsGameRunning; ++i)
            world.Frame(kFrame);
        manager = director->GetScaryManager();
        ok = director->IsGameRunning && manager && manager->ScaryObjects().size() == kScares;
    }
};

void Report(benchmark::State& state, uint64_t before) {
    const uint64_t allocations = bench::AllocationCount() - before; // before the counters' own
    state.counters["allocs_per_scan"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["scares"] = kScares;
}

void BM_ScareScanNoneInRange(benchmark::State& state) {
    ScaresRound r;
    if (!r.ok) {
        state.SkipWithError("the round did not start with 32 scares");
        return;
    }
    r.director->GetPlayer()->SetPosition({15, 0.05f, 40});
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        r.manager->Scan();
    Report(state, before);
    if (r.manager->Fired() != 0) state.SkipWithError("a scare fired");
}
BENCHMARK(BM_ScareScanNoneInRange);

void BM_ScareScanRefusedByReuse(benchmark::State& state) {
    ScaresRound r;
    if (!r.ok) {
        state.SkipWithError("the round did not start with 32 scares");
        return;
    }
    // The first scan fires one scare of the often class; every later one is refused.
    r.manager->Scan();
    const int refused = r.manager->Refused();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        r.manager->Scan();
    Report(state, before);
    if (r.manager->Refused() - refused != static_cast<int>(state.iterations()))
        state.SkipWithError("not every scan was refused");
}
BENCHMARK(BM_ScareScanRefusedByReuse);

} // namespace
