// The animation phase: many doors swinging and a few root-motion walkers with a state behaviour.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/world/World.h"
#include "engine/data/Assets.h"
#include "support/AllocCounter.h"

namespace {

using namespace engine::anim;

// Does nothing but count its calls, so the walkers pay for the behaviour dispatch and almost
// nothing else.
class Counter final : public StateBehaviour {
public:
    int updates = 0;
    void OnStateUpdate(Animator&, const StateInfo&, int) override { ++updates; }
};
// Registered during static initialisation, ahead of the benchmark that parses kWalker. The name
// must match the behaviour type written in that JSON.
const bool registered = StateBehaviourRegistry::Program().Add<Counter>("BenchCounter");

// Walk loops a one-second head swing from -10 to 10 and back, while Speed and Turn drive its root
// motion. Hit leads from any state to Flinch, which returns to Walk on its exit time alone, with
// no condition to set.
const char* kWalker = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Turn", "type": "float"}, {"name": "Hit", "type": "trigger"}],
  "layers": [{"name": "Base", "states": [
      {"name": "Walk", "loop": true, "behaviours": [{"type": "BenchCounter"}],
       "rootMotion": {"move": "Speed", "turn": "Turn", "turnFactor": 10},
       "tracks": [{"node": "Hips/Head", "property": "rotation",
                   "keys": [{"time": 0, "value": [0, -10, 0]}, {"time": 0.5, "value": [0, 10, 0]}, {"time": 1, "value": [0, -10, 0]}]}]},
      {"name": "Flinch", "duration": 0.3}],
    "transitions": [{"from": "any", "to": "Flinch", "conditions": [{"parameter": "Hit"}], "duration": 0.1},
                    {"from": "Flinch", "to": "Walk", "exitTime": 1, "duration": 0.1}]}]})";

// The argument sets the number of doors; the walkers stay at ten, so the difference between two
// runs is the cost of the doors. With 50 doors there are 60 animators.
void BM_AnimationPhase(benchmark::State& state) {
    const int doors = static_cast<int>(state.range(0));
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    std::string error;
    auto door = world.assets().Load<AnimatorController>("Animation/Door", error);
    auto walker = AnimatorController::Parse(kWalker, "walker", error);
    if (!door || !walker) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Animator*> doorAnimators;
    for (int i = 0; i < doors; ++i) {
        engine::GameObject* go = world.CreateObject("door");
        world.CreateObject("Leaf", &go->transform());
        auto* a = go->AddComponent<Animator>();
        a->SetController(door);
        doorAnimators.push_back(a);
    }
    std::vector<Animator*> walkers;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* go = world.CreateObject("walker");
        // The names and the nesting must spell the track's path, Hips/Head, below the object that
        // holds the animator.
        engine::GameObject* hips = world.CreateObject("Hips", &go->transform());
        world.CreateObject("Head", &hips->transform());
        auto* a = go->AddComponent<Animator>();
        a->SetController(walker);
        a->SetFloat("Speed", 1.2f);
        a->SetFloat("Turn", 1.f);
        walkers.push_back(a);
    }
    const int open = door->FindParameter("open");
    const int hit = walker->FindParameter("Hit");
    // One whole frame before the loop keeps the first-frame work of the new objects out of the
    // timing.
    world.Frame(0.02f);

    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        // Every door toggles each second, every walker flinches now and then.
        const int f = static_cast<int>(frames++);
        // At 0.02 s a frame, 50 frames are one second: frame 0 sets open to true, frame 50 to
        // false, frame 100 to true again. 37 shares no factor with 50, so doors and flinches fall
        // on the same frame only every 1850 frames.
        if (f % 50 == 0)
            for (Animator* a : doorAnimators)
                a->SetBool(open, (f / 50) % 2 == 0);
        if (f % 37 == 0)
            for (Animator* a : walkers)
                a->SetTrigger(hit);
        // Opened after the parameters are set, so only Evaluate's allocations are counted; the
        // time of the setters is still part of the measured loop.
        bench::AllocScope scope;
        world.animation().Evaluate(0.02f);
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["animators"] = static_cast<double>(world.animation().animatorCount());
}
BENCHMARK(BM_AnimationPhase)->Arg(50)->Arg(500);

} // namespace
