// A frame of the three-room enemy level: the enemy patrolling through the doors, the enemy
// pursuing noises from one end to the other, and the same level without the enemy, whose frame
// is what the enemy's own share is measured against. The player stands in the way but on a layer
// the enemy's sight casts do not hit, so the senses run every physics step without ending the round.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "game/round/TrapsManager.h"
#include "game/agents/Enemy.h"
#include "game/agents/EnemyStateMachine.h"
#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"
#include "game/world/Traps.h"

using namespace game;

namespace {

constexpr float kFrame = 0.02f;

struct EnemyLevel {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameplayDirector* director = nullptr;
    Enemy* enemy = nullptr;
    bool ok = false;

    explicit EnemyLevel(bool withEnemy) {
        std::string error;
        if (!world.scenes().LoadNow("EnemyTest", &error)) return;
        director = world.FindObjectOfType<GameplayDirector>(true);
        for (int i = 0; i < 400 && !director->IsGameRunning; ++i)
            world.Frame(kFrame);
        enemy = director->GetSpawnManager()->GetEnemy();
        Player* player = director->GetPlayer();
        if (!enemy || !player) return;
        // In room 2, on the enemy's way, unseen by its casts.
        player->gameObject().SetLayer(world.layers().NameToLayer("Ignore Raycast"));
        player->SetPosition({15, 0.05f, 3});
        if (!withEnemy) enemy->SetActive(false);
        ok = director->IsGameRunning;
    }
};

void Report(benchmark::State& state, uint64_t before) {
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}

void BM_EnemyLevelFrameWithoutEnemy(benchmark::State& state) {
    EnemyLevel l(false);
    if (!l.ok) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int i = 0; i < 100; ++i)
        l.world.Frame(kFrame);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        l.world.Frame(kFrame);
    Report(state, before);
}
BENCHMARK(BM_EnemyLevelFrameWithoutEnemy)->Unit(benchmark::kMicrosecond);

void BM_EnemyLevelFramePatrolling(benchmark::State& state) {
    EnemyLevel l(true);
    if (!l.ok) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int i = 0; i < 600; ++i) // into the patrol, doors opened
        l.world.Frame(kFrame);
    EnemyStateMachine* m = l.enemy->StateMachine();
    long patrolling = 0, frames = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        l.world.Frame(kFrame);
        ++frames;
        patrolling += m->CurrentStateType() == AIStateType::Patrol;
    }
    Report(state, before);
    state.counters["patrol_share"] = static_cast<double>(patrolling) / static_cast<double>(frames);
}
BENCHMARK(BM_EnemyLevelFramePatrolling)->Unit(benchmark::kMicrosecond);

void BM_EnemyLevelFramePursuing(benchmark::State& state) {
    EnemyLevel l(true);
    if (!l.ok) {
        state.SkipWithError("the level did not start");
        return;
    }
    Messages* bus = Messages::In(l.world);
    // Two traps, one deep in room 1 and one in room 3, serve as the noises' sources.
    TrapsManager* traps = l.director->GetTrapsManager();
    engine::Object* ends[2] = {traps->SpawnTrap({3, 0, 5}), traps->SpawnTrap({27, 0, 5})};
    EnemyStateMachine* m = l.enemy->StateMachine();
    int next = 1;
    long pursuing = 0, frames = 0;
    // A noise at one end; once the enemy is there and searching, one at the other end.
    int searching = 0;
    auto frame = [&] {
        const AIStateType s = m->CurrentStateType();
        searching = s == AIStateType::Pursuit || s == AIStateType::Alerted ? 0 : searching + 1;
        if (searching == 10) {
            bus->Send(MessageID::Noise::Appeared, ends[next]);
            next = 1 - next;
        }
        l.world.Frame(kFrame);
    };
    for (int i = 0; i < 300; ++i)
        frame();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        frame();
        ++frames;
        pursuing += m->CurrentStateType() == AIStateType::Pursuit;
    }
    Report(state, before);
    state.counters["pursuit_share"] = static_cast<double>(pursuing) / static_cast<double>(frames);
}
BENCHMARK(BM_EnemyLevelFramePursuing)->Unit(benchmark::kMicrosecond);

} // namespace
