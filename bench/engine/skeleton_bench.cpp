// Skeletons each frame: two enemies and eight characters of a skinned model, their clips sampled,
// cross-faded and layered, root motion taken from a clip, the enemies' heads and hands on IK
// targets, hit-box nodes put on the joints and the skin matrices written.
#include <benchmark/benchmark.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/world/World.h"
#include "support/AllocCounter.h"

namespace {

using namespace engine::anim;

const char* kCharacter = R"({
  "parameters": [{"name": "walking", "type": "bool"}],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Idle", "clip": "idle", "loop": true},
      {"name": "Walk", "clip": "walk", "loop": true, "rootMotion": {"fromClip": true}}],
     "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walking"}], "duration": 0.3},
      {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walking", "mode": "ifNot"}], "duration": 0.3}]},
    {"name": "Upper", "weight": 0.5, "states": [{"name": "Breathe", "clip": "idle", "loop": true}]}]})";

void BM_SkeletonsFrame(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    std::string error;
    auto controller = AnimatorController::Parse(kCharacter, "character", error);
    if (!controller) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<Animator*> all;
    for (int i = 0; i < 10; ++i) {
        engine::GameObject* go = world.CreateObject(i < 2 ? "enemy" : "character");
        go->transform().SetPosition(engine::Vec3(float(i) * 2, 0, 0));
        // Hit boxes on the head and spine, as an enemy's colliders would be.
        world.CreateObject("Head", &go->transform());
        world.CreateObject("Spine", &go->transform());
        go->AddComponent<engine::render::SkinnedMeshRenderer>()->model = "Models/Test/Walker";
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        if (i < 2) {
            a->SetLookAtWeight(1);
            a->SetIKPositionWeight(AvatarIKGoal::RightHand, 0.8f);
        }
        all.push_back(a);
    }
    if (!world.contentError().empty()) {
        state.SkipWithError(world.contentError().c_str());
        return;
    }
    const int walking = controller->FindParameter("walking");
    world.animation().Evaluate(0.02f);

    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        // Every character starts or stops walking now and then, so cross-fades run all the time.
        const int f = static_cast<int>(frames++);
        for (size_t i = 0; i < all.size(); ++i) {
            if ((f + int(i) * 7) % 40 == 0) all[i]->SetBool(walking, !all[i]->GetBool(walking));
            if (i < 2) {
                all[i]->SetLookAtPosition(engine::Vec3(float(f % 100) * 0.1f, 1.6f, 3));
                all[i]->SetIKPosition(AvatarIKGoal::RightHand, all[i]->transform().position() + engine::Vec3(0.3f, 1.2f, 0.4f));
            }
        }
        bench::AllocScope scope;
        world.animation().Evaluate(0.02f);
        allocs += scope.Stop();
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["skeletons"] = static_cast<double>(all.size());
}
BENCHMARK(BM_SkeletonsFrame)->Unit(benchmark::kMicrosecond);

// The CPU side of drawing skinned characters: the frame with ten in view against the same frame
// without them, so the difference per character is what skinning adds to a frame.
void BM_SkinnedCharactersDrawn(benchmark::State& state) {
    const int characters = static_cast<int>(state.range(0));
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    world.CreateObject("Eye")->AddComponent<engine::render::Camera>();
    engine::GameObject* lamp = world.CreateObject("Lamp");
    lamp->transform().SetPosition(engine::Vec3(0, 3, 2));
    for (int i = 0; i < characters; ++i) {
        engine::GameObject* go = world.CreateObject("character");
        go->transform().SetPosition(engine::Vec3(float(i % 5) - 2, 0, 4 + float(i / 5)));
        go->AddComponent<engine::render::SkinnedMeshRenderer>()->model = "Models/Test/Walker";
    }
    engine::render::RecordingGpu gpu;
    engine::render::FrameBuilder frame;
    frame.Render(world.render(), 0, 1280, 720, gpu);
    uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        bench::AllocScope scope;
        frame.Render(world.render(), 0, 1280, 720, gpu);
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / frames : 0;
    state.counters["skinned_draws"] = static_cast<double>(gpu.skinnedDraws);
}
BENCHMARK(BM_SkinnedCharactersDrawn)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

} // namespace
