// Reading a world pose at the bottom of a hierarchy: nothing having moved, and after the root moved.
#include <benchmark/benchmark.h>

#include "engine/world/World.h"

namespace {

// A chain of `depth` children under a root, each a little moved and turned from its parent.
engine::Transform* Chain(engine::World& world, int64_t depth) {
    engine::Transform* t = &world.CreateObject("Root")->transform();
    t->SetPosition(engine::Vec3(1, 2, 3));
    for (int64_t i = 0; i < depth; ++i) {
        t = &world.CreateObject("Child", t)->transform();
        t->SetPosition(t->parent()->TransformPoint(engine::Vec3(0.5f, 0, 0.25f)));
        t->SetRotation(t->parent()->rotation() * engine::math::FromEuler(engine::Vec3(0, 10, 0)));
    }
    return t;
}

void BM_TransformWorldPosition(benchmark::State& state) {
    engine::World world;
    engine::Transform* t = Chain(world, state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(t); // read through the pointer every time, as a caller would
        benchmark::DoNotOptimize(t->position());
    }
}
BENCHMARK(BM_TransformWorldPosition)->ArgName("depth")->Arg(0)->Arg(10);

void BM_TransformWorldPositionAfterMove(benchmark::State& state) {
    engine::World world;
    engine::Transform* t = Chain(world, state.range(0));
    engine::Transform& root = t->root();
    float x = 0;
    for (auto _ : state) {
        root.SetPosition(engine::Vec3(x += 0.001f, 2, 3));
        benchmark::DoNotOptimize(t->position());
    }
}
BENCHMARK(BM_TransformWorldPositionAfterMove)->ArgName("depth")->Arg(0)->Arg(10);

} // namespace
