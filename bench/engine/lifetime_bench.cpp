// Objects leaving the world: many roots destroyed in one frame, and a big scene unloaded.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/Behaviour.h"
#include "engine/world/World.h"
#include "engine/scene/SceneManager.h"

namespace {

engine::Routine Idle() {
    while (true)
        co_await engine::wait::NextFrame{};
}

// Each object carries a behaviour with a routine, so every list an object joins is exercised.
struct Busy : engine::Behaviour {
    void Start() override { StartRoutine(Idle()); }
};

void BM_DestroyRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::World world;
    std::vector<engine::GameObject*> roots;
    roots.reserve(count);
    for (auto _ : state) {
        state.PauseTiming();
        roots.clear();
        for (int i = 0; i < count; ++i) {
            roots.push_back(world.CreateObject("root"));
            roots.back()->AddComponent<Busy>();
        }
        world.Frame(0.02f); // started, each with its routine
        state.ResumeTiming();
        for (engine::GameObject* r : roots)
            world.Destroy(r);
        world.Frame(0.02f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DestroyRoots)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A content folder with one empty scene to switch to, so the big one is unloaded.
std::filesystem::path EmptySceneContent() {
    const auto dir = std::filesystem::temp_directory_path() / ("horror-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    std::ofstream(dir / "Scenes" / "Empty.json") << R"({"objects": []})";
    return dir;
}

void BM_UnloadScene(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::filesystem::path content = EmptySceneContent();
    {
        engine::World world({.contentDir = content});
        std::string error;
        for (auto _ : state) {
            state.PauseTiming();
            if (!world.scenes().LoadNow("Empty", &error)) {
                state.SkipWithError(error.c_str());
                break;
            }
            engine::GameObject* root = world.CreateObject("level");
            for (int i = 0; i < count; ++i)
                world.CreateObject("child", &root->transform())->AddComponent<Busy>();
            world.Frame(0.02f);
            state.ResumeTiming();
            world.scenes().LoadNow("Empty", &error);
        }
    }
    std::filesystem::remove_all(content);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
