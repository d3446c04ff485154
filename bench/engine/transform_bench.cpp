// Reading a world pose at the bottom of a hierarchy, nothing having moved.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"

namespace {

void BM_TransformWorldPosition(benchmark::State& state) {
    engine::World world;
    engine::Transform* t = &world.CreateObject("Root")->transform();
    t->SetPosition(engine::Vec3(1, 2, 3));
    for (int i = 0; i < state.range(0); ++i) {
        t = &world.CreateObject("Child", t)->transform();
        t->SetPosition(t->parent()->TransformPoint(engine::Vec3(0.5f, 0, 0.25f)));
        t->SetRotation(t->parent()->rotation() * engine::math::FromEuler(engine::Vec3(0, 10, 0)));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(t); // read through the pointer every time, as a caller would
        benchmark::DoNotOptimize(t->position());
    }
}
BENCHMARK(BM_TransformWorldPosition)->ArgName("depth")->Arg(0)->Arg(10);

} // namespace
