// A frame of the round test level with the player walking, and the interaction sensor's scan
// among 64 interactive objects.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/player/InteractiveObjectSensor.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/world/InteractiveObject.h"

using namespace game;

namespace {

constexpr float kFrame = 0.02f;

struct Round {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameplayDirector* director = nullptr;
    bool ok = false;

    // extraCopies copies of the drawer join the level before the director collects its objects.
    explicit Round(int extraCopies = 0) {
        std::string error;
        if (!world.scenes().LoadNow("RoundTest", &error)) return;
        director = world.FindObjectOfType<GameplayDirector>(true);
        engine::GameObject* drawer = world.Find("Drawer");
        for (int i = 0; i < extraCopies; ++i) {
            engine::GameObject* copy = world.Instantiate(*drawer, &director->transform());
            // A grid in front of the first player spawn point, inside the scan distance.
            copy->transform().SetPosition(
                {-1.4f + 0.4f * static_cast<float>(i % 8), 0.4f + 0.2f * (i / 8), 2.5f});
        }
        for (int i = 0; i < 200 && !director->IsGameRunning; ++i)
            world.Frame(kFrame);
        ok = director->IsGameRunning;
    }
};

void BM_RoundFrameWalking(benchmark::State& state) {
    Round r;
    if (!r.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    engine::input::Input& input = r.world.input();
    long frame = 0;
    auto walk = [&] {
        // Back and forth along the room, two seconds each way.
        if (frame++ % 100 == 0)
            input.HoldStick(engine::input::Stick::Move, {0, (frame / 100) % 2 ? -1.f : 1.f});
        r.world.Frame(kFrame);
    };
    for (int i = 0; i < 300; ++i)
        walk();
    Player* player = r.director->GetPlayer();
    double walked = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const engine::Vec3 from = player->Position();
        walk();
        walked += glm::distance(from, player->Position());
    }
    state.counters["metres_per_frame"] = walked / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RoundFrameWalking)->Unit(benchmark::kMicrosecond);

// Sensor scans with the player looking at a wall of 64 objects (the chosen one checked each
// scan), and looking past them all (every one in the gate, nothing hit).
void BM_InteractionSensorScan(benchmark::State& state) {
    Round r(64 - 6); // the level holds six of its own
    if (!r.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    Player* player = r.director->GetPlayer();
    player->SetPosition({0, 0.05f, 0});
    const bool past = state.range(0) == 1;
    // Looking up over the grid keeps every object in front and within reach of the gate.
    player->Camera()->SetLocalRotation(engine::math::FromEuler({past ? -60.f : 20.f, 0, 0}));
    r.world.physics().SyncTransforms();
    auto* sensor = player->GetComponent<InteractiveObjectSensor>();
    sensor->Scan();
    state.counters["objects"] = static_cast<double>(r.director->InteractiveObjects().size());
    state.counters["active"] = sensor->ActiveInteraction() ? 1 : 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        sensor->Scan();
    state.counters["allocs_per_scan"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InteractionSensorScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
