/*
 * Builds one static scene in a fresh World, then times FrameBuilder::Render on it. The scene, the
 * GPU, the builder and the clock all live outside the timed loop, so what they have built up
 * carries from one frame to the next. Untimed warm-up frames go through the same lambda as the
 * timed ones, and allocations are counted only around the timed frames.
 */
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/World.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"

using namespace engine;
using namespace engine::render;

namespace {

GameObject* Place(World& world, const char* name, Transform* parent = nullptr) {
    GameObject* go = world.CreateStaged(name);
    world.Place(*go, &world.scenes().dontDestroyOnLoadScene(), parent);
    return go;
}

// The CPU side of a frame (pose reads, culling, light picks, sorting, per-object uniforms) for a
// house's worth of mesh renderers, half of them in furniture groups, under a turning camera; the
// GPU is a recording one, so nothing is drawn.
void BM_RenderFrameCpu(benchmark::State& state) {
    World world({.contentDir = HORROR_CONTENT_DIR});
    const int renderers = static_cast<int>(state.range(0));
    const int lights = static_cast<int>(state.range(1));
    GameObject* eye = Place(world, "camera");
    eye->transform().SetLocalPosition(Vec3(0, 1.6f, 0));
    // Walking through the house, or an overview that sees every object at once.
    const bool overview = state.range(2) != 0;
    auto* camera = eye->AddComponent<Camera>();
    // From the overview position the far corner of the 2000-mesh grid is about 94 units away, so
    // the walking clip of 60 would cut it off.
    camera->farClip = overview ? 200 : 60;
    if (overview) {
        eye->transform().SetLocalPosition(Vec3(0, 45, -60));
        eye->transform().SetLocalRotation(math::FromEuler(Vec3(40, 0, 0)));
    }
    // Outlives each pass: i = 1 makes a group, 3, 5 and 7 join it, and 9 starts the next. The
    // first odd index makes one, so no child meets a null group.
    Transform* group = nullptr;
    for (int i = 0; i < renderers; ++i) {
        // Rows of 50 one unit apart: i = 120 gives x = -5, z = -18. The integer division picks the
        // row.
        const float x = float(i % 50) - 25, z = float(i / 50) - 20;
        Transform* parent = nullptr;
        if (i % 2 == 1) {
            if (i % 8 == 1) {
                group = &Place(world, "group")->transform();
                group->SetLocalPosition(Vec3(x, 0, z));
            }
            parent = group;
        }
        GameObject* go = Place(world, "mesh", parent);
        go->transform().SetLocalPosition(parent ? Vec3(0.3f * float(i % 8), 0.5f, 0) : Vec3(x, 0.5f, z));
        auto* m = go->AddComponent<MeshRenderer>();
        m->mesh = static_cast<MeshShape>(i % int(MeshShape::Count));
        // Every 40th mesh is half transparent, 50 of 2000. Those indices are even, so none of them
        // sits in a group.
        m->material.color = Color{0.5f, 0.4f, 0.3f, i % 40 == 0 ? 0.5f : 1.f};
        m->material.texture = i % 5 ? "Textures/t" + std::to_string(i % 5) : "";
    }
    for (int i = 0; i < lights; ++i) {
        GameObject* go = Place(world, "light");
        go->transform().SetLocalPosition(Vec3(float(i % 8) * 6 - 24, 2.5f, float(i / 8) * 8 - 16));
        auto* l = go->AddComponent<Light>();
        l->range = 7;
        l->flicker = i % 4 == 0 ? 0.3f : 0;
        if (i == 0) {
            l->kind = LightType::Directional;
            l->shadows = true;
            l->transform().SetLocalRotation(math::FromEuler(Vec3(50, 30, 0)));
        }
    }
    RecordingGpu gpu;
    FrameBuilder frame;
    double t = 0;
    auto render = [&] {
        t += 1 / 60.0;
        // A third of a degree per frame, so a turn takes 1080 frames and the 1100 warm-up frames
        // cover it.
        if (!overview) eye->transform().SetLocalRotation(math::FromEuler(Vec3(0, float(t * 20), 0)));
        frame.Render(world.render(), t, 1280, 720, gpu);
    };
    for (int i = 0; i < 1100; ++i)
        render(); // a full turn: every texture has been looked up once

    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocScope scope;
        render();
        allocs += scope.Stop();
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
    // Read once after the loop, so it is not an average over the frames.
    state.counters["visible"] = double(frame.stats().visible);
}
// Arguments are mesh count, light count and the overview flag.
BENCHMARK(BM_RenderFrameCpu)
    ->Args({2000, 32, 0})
    ->Args({2000, 32, 1})
    ->Args({500, 8, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
