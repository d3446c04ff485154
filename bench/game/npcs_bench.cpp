// A frame of the scripted-scene level with eight characters acting out scripts while the scare
// manager scans: the level's scare brings in its butcher and victim (who cower, swing and then
// wait, watched by the player), and six more walk between the rooms through the door, turn, idle,
// cower and wait. One
// of those six whose script ends is spawned again at its point, so the scripts never stop. The
// same level with its scare switched off and nobody in it is what their share is measured against.
#include <array>

#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"
#include "game/agents/NPC.h"
#include "game/round/GameplayDirector.h"
#include "game/round/SpawnManager.h"
#include "game/world/SpawnPoints.h"
#include "game/world/AIScriptScaryObject.h"

using namespace game;

namespace {

constexpr float kFrame = 0.02f;
constexpr int kCharacters = 8;

AIScriptCommandData Command(ECommandType type, float duration, engine::GameObject* destination = nullptr) {
    AIScriptCommandData d;
    d.Type = type;
    d.Duration = duration;
    d.Destination = destination;
    return d;
}

struct ScriptedLevel {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameplayDirector* director = nullptr;
    std::array<NPCSpawnPoint*, kCharacters> points{};
    std::array<NPC*, kCharacters> npcs{};
    size_t count = 0;
    bool ok = false;

    explicit ScriptedLevel(int characters) {
        std::string error;
        if (!world.scenes().LoadNow("ScriptedSceneTest", &error)) return;
        director = world.FindObjectOfType<GameplayDirector>(true);
        for (int i = 0; i < 400 && !director->IsGameRunning; ++i)
            world.Frame(kFrame);
        auto* scare = world.FindObjectOfType<AIScriptScaryObject>();
        if (!scare) return;
        if (characters == 0) {
            scare->gameObject().SetActive(false);
        } else {
            // The scene's two act without the killing: a ragdoll at rest is the physics' own cost,
            // not the scripts'. They wait for the player, who watches them, to look away.
            for (const char* name : {"ButcherPoint", "VictimPoint"}) {
                engine::GameObject* go = world.Find(name);
                NPCSpawnPoint* p = go ? go->GetComponent<NPCSpawnPoint>() : nullptr;
                if (!p) return;
                auto& script = p->Commands().Data;
                script = {Command(ECommandType::Fear, 1), Command(ECommandType::Attack, 1),
                          Command(ECommandType::Wait, 1)};
                script[2].IsOutOfFOV = true;
                script[2].Distance = 4;
            }
            for (int i = 0; i < 100 && scare->CurrentActivations() == 0; ++i)
                world.Frame(kFrame);
            if (!scare->IsRunning()) return;
            characters -= static_cast<int>(scare->SpawnedNPCs().size());
        }
        engine::GameObject* west = world.CreateObject("West");
        // Clear of the level's own scene, whose ragdoll lies in room 1's south-west.
        west->transform().SetPosition({7, 0, 7});
        engine::GameObject* east = world.CreateObject("East");
        east->transform().SetPosition({15, 0, 7});
        for (int i = 0; i < characters; ++i) {
            engine::GameObject* go = world.CreateObject("BenchPoint");
            go->transform().SetPosition({i % 2 ? 15.f : 7.f, 0, 5.5f + static_cast<float>(i) * 0.6f});
            NPCSpawnPoint* p = go->AddComponent<NPCSpawnPoint>();
            // Everyone but the butcher, whose saw is already in the scene: a saw walked through a
            // crowd makes new shape pairs, which the physics allocates for.
            static constexpr ENPCType kWalkers[] = {ENPCType::NPCPrisoner,  ENPCType::NPCMaleFat,
                                                    ENPCType::NPCFemale,    ENPCType::NPCFemaleRock,
                                                    ENPCType::NPCFemaleHot, ENPCType::NPCFemaleFormal};
            p->SetType(kWalkers[static_cast<size_t>(i) % std::size(kWalkers)]);
            auto& script = p->Commands().Data;
            engine::GameObject* there = i % 2 ? west : east;
            engine::GameObject* back = i % 2 ? east : west;
            script = {Command(ECommandType::Idle, 0.3f),         Command(ECommandType::WalkTo, -1, there),
                      Command(ECommandType::RotateTo, -1, back), Command(ECommandType::Fear, 0.5f),
                      Command(ECommandType::RunTo, -1, back),    Command(ECommandType::Wait, 0.4f)};
            script[2].Speed = 6;
            points[static_cast<size_t>(i)] = p;
            npcs[static_cast<size_t>(i)] = director->GetSpawnManager()->SpawnNPC(p);
            if (!npcs[static_cast<size_t>(i)]) return;
            ++count;
        }
        ok = director->IsGameRunning;
    }

    int Frame() {
        world.Frame(kFrame);
        for (size_t i = 0; i < count; ++i)
            if (!npcs[i]->IsScriptRunning()) npcs[i]->Spawn(points[i]);
        int running = 0;
        for (const auto& ref : director->GetSpawnManager()->NPCs())
            running += ref.Get() && ref.Get()->IsScriptRunning();
        return running;
    }
};

void BM_ScriptedFrame(benchmark::State& state) {
    ScriptedLevel l(static_cast<int>(state.range(0)));
    if (!l.ok) {
        state.SkipWithError("the level did not start");
        return;
    }
    for (int i = 0; i < 1500; ++i) // every script through once, doors opened
        l.Frame();
    long running = 0, frames = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        running += l.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
    if (state.range(0) > 0)
        state.counters["scripts_running"] = static_cast<double>(running) / static_cast<double>(frames);
}
BENCHMARK(BM_ScriptedFrame)->Arg(0)->Arg(kCharacters)->ArgName("characters")->Unit(benchmark::kMicrosecond);

} // namespace
