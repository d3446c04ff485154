// The House: loading it with its baked navigation mesh until the round starts (the player
// spawned), and a frame of a running round with the enemy patrolling over the floors while the
// player hides. The frame is timed one by one over a fixed 10 000 frames, so the median and the
// 99th percentile are the round's own, not an average that hides the slow frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"

using namespace game;

namespace {

constexpr float kFrame = 0.02f;
constexpr int kRoundFrames = 10000;
constexpr int kWarmUpFrames = 15000;

// Loads the House and steps it until the player is spawned; null director when it failed.
GameplayDirector* LoadHouse(engine::World& world) {
    std::string error;
    if (!world.scenes().LoadNow("House", &error)) return nullptr;
    auto* director = world.FindObjectOfType<GameplayDirector>(true);
    if (!director) return nullptr;
    for (int i = 0; i < 10; ++i) {
        if (Player* p = director->GetPlayer(); p && p->gameObject().activeSelf()) return director;
        world.Frame(kFrame);
    }
    return nullptr;
}

void BM_HouseLoadAndStart(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<engine::World>(engine::WorldDef{.contentDir = HORROR_CONTENT_DIR});
        if (!LoadHouse(*world) || !world->contentError().empty()) {
            state.SkipWithError("the House did not start");
            break;
        }
        state.PauseTiming(); // tearing the world down is not part of the start
        world.reset();
        state.ResumeTiming();
    }
}

double Percentile(std::vector<double>& v, double p) {
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

// Starts the round with the player hidden and steps until the enemy patrols, then `warmUp` frames
// more; the enemy's machine, or null when the round did not start with one.
EnemyStateMachine* StartPatrol(engine::World& world, int warmUp) {
    GameplayDirector* director = LoadHouse(world);
    for (int i = 0; director && i < 400 && !director->IsGameRunning; ++i)
        world.Frame(kFrame);
    Enemy* enemy = director ? director->GetSpawnManager()->GetEnemy() : nullptr;
    if (!director || !director->IsGameRunning || !enemy) return nullptr;
    director->GetPlayer()->IsHidden = true; // out of its sight, so the patrol goes on
    EnemyStateMachine* m = enemy->StateMachine();
    for (int i = 0; i < 5000 && m->CurrentStateType() != AIStateType::Patrol; ++i)
        world.Frame(kFrame);
    for (int i = 0; i < warmUp; ++i)
        world.Frame(kFrame);
    return m;
}

void BM_HouseRoundFramePatrolling(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = 3});
    // One lap of the patrol first: the physics library grows its pair and contact caches the
    // first time the enemy comes near each thing, and a round in play has long done that.
    EnemyStateMachine* m = StartPatrol(world, kWarmUpFrames);
    if (!m) {
        state.SkipWithError("the round did not start with an enemy");
        return;
    }
    std::vector<double> times;
    times.reserve(kRoundFrames);
    long patrolling = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        patrolling += m->CurrentStateType() == AIStateType::Patrol;
    }
    const uint64_t allocs = bench::AllocationCount() - before;
    // The vector was reserved for every frame, so its pushes are not counted as the round's.
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(times.size());
    state.counters["patrol_share"] = static_cast<double>(patrolling) / static_cast<double>(times.size());
    state.counters["median_ms"] = Percentile(times, 0.5);
    state.counters["p99_ms"] = Percentile(times, 0.99);
}

// What the physics library pairs in a patrolling round, counted after each frame: every pair in
// its broadphase, those with a trigger volume, and those of a trigger with a static shape (none
// unless the layers ask for it). The time is a frame's, as above but averaged.
void BM_HousePhysicsPairs(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = 3});
    if (!StartPatrol(world, 2000)) {
        state.SkipWithError("the round did not start with an enemy");
        return;
    }
    double pairs = 0, triggerPairs = 0, triggerStatic = 0;
    for (auto _ : state) {
        world.Frame(kFrame);
        const engine::physics::PhysicsWorld::PairCounts n = world.physics().pairCounts();
        pairs += n.pairs;
        triggerPairs += n.triggerPairs;
        triggerStatic += n.triggerStaticPairs;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["pairs"] = pairs / frames;
    state.counters["trigger_pairs"] = triggerPairs / frames;
    state.counters["trigger_static_pairs"] = triggerStatic / frames;
}

// The House with `count` enemies patrolling (0: the round's enemy switched off), copies of the
// round's one spawned at its spawn points in turn, for what each enemy adds to the frame.
void BM_HouseEnemiesPatrolling(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = 3});
    EnemyStateMachine* m = StartPatrol(world, 0);
    auto* director = world.FindObjectOfType<GameplayDirector>(true);
    if (!m || !director) {
        state.SkipWithError("the round did not start with an enemy");
        return;
    }
    SpawnManager* spawns = director->GetSpawnManager();
    Enemy* first = spawns->GetEnemy();
    std::vector<EnemyStateMachine*> machines{m};
    const auto& points = spawns->EnemySpawnPoints();
    for (int i = 1; i < count; ++i) {
        engine::GameObject* go = world.Instantiate(first->gameObject(), first->transform().parent());
        auto* copy = go->GetComponent<Enemy>();
        copy->Initialize(director);
        copy->Spawn(points.empty() ? nullptr : points[static_cast<size_t>(i) % points.size()].Get());
        machines.push_back(copy->StateMachine());
    }
    if (count == 0) first->gameObject().SetActive(false);
    for (int i = 0; i < 3000; ++i)
        world.Frame(kFrame);
    long patrolling = 0;
    for (auto _ : state) {
        world.Frame(kFrame);
        for (int i = 0; i < count; ++i)
            patrolling += machines[static_cast<size_t>(i)]->CurrentStateType() == AIStateType::Patrol;
    }
    state.counters["patrol_share"] =
        count ? static_cast<double>(patrolling) / static_cast<double>(state.iterations() * count) : 0.0;
}

} // namespace

BENCHMARK(BM_HouseLoadAndStart)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_HouseRoundFramePatrolling)->Unit(benchmark::kMicrosecond)->Iterations(kRoundFrames);
BENCHMARK(BM_HousePhysicsPairs)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_HouseEnemiesPatrolling)->Arg(0)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond)->Iterations(3000);
