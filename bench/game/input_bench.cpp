// The input controller's frame, the touch axes it drives, and the preferences store.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/data/SceneBuilder.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "game/player/InputController.h"

using namespace game;

namespace {

// A player body and camera, both sticks' controls, the eight package axes and a gamepad
// controller with both look assistants.
const char* kScene = R"({"objects": [
  {"name": "Player", "id": "body", "children": [{"name": "Camera", "id": "camera"}]},
  {"name": "Controls", "components": [
    {"type": "Joystick", "id": "move", "stick": "Move"},
    {"type": "TouchPad", "id": "pad"},
    {"type": "TouchControls", "axes": [
      {"name": "HorizontalMovement", "kind": "MoveRight", "target": "@body", "control": "@move", "component": "X"},
      {"name": "VerticalMovement", "kind": "MoveForward", "target": "@body", "control": "@move", "component": "Y"},
      {"name": "HorizontalLook", "kind": "Turn", "target": "@body", "control": "@pad", "component": "X", "perSecond": false},
      {"name": "VerticalLook", "kind": "Pitch", "target": "@camera", "control": "@pad", "component": "Y", "perSecond": false},
      {"name": "HorizontalMovementGamepad", "kind": "MoveRight", "target": "@body", "deviceAxis": "Horizontal"},
      {"name": "VerticalMovementGamepad", "kind": "MoveForward", "target": "@body", "deviceAxis": "Vertical"},
      {"name": "HorizontalLookGamepad", "kind": "Turn", "target": "@body", "deviceAxis": "LookX"},
      {"name": "VerticalLookGamepad", "kind": "Pitch", "target": "@camera", "deviceAxis": "LookY"}]}]},
  {"name": "scene", "components": [{"type": "InputController", "Type": "Gamepad", "MovementControl": "@move",
    "LookControl": "@pad", "GamepadAssistant": {"HorizontalLook": true, "VerticalLook": true}}]}
]})";

// Builds the scene from text, drives it with scripted input, and times whole world frames, so the
// figure covers everything the world runs in a frame and not the controller alone. A scene that
// fails to build ends the benchmark with the builder's own message; the return is needed because
// SkipWithError only marks the run and does not leave the function.
void BM_InputControllerFrame(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    std::vector<engine::GameObject*> roots;
    std::string error;
    if (!engine::SceneBuilder::BuildSceneText(world, kScene, "bench.json", roots, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::SceneBuilder::Place(world, *world.scenes().activeScene(), roots);
    auto* controller = world.FindObjectOfType<InputController>();
    controller->Initialize();
    // The look settings are fixed here so that the measured work does not hang on whatever the
    // controller would otherwise start with.
    controller->SetLookSensitivity(engine::Vec2(15, 15));
    controller->SetSensitivityBoost(engine::Vec2(3, 2));
    controller->SetSensitivityBoostAfter(engine::Vec2(0.4f, 0.6f));
    // Both sticks held far over, so both assistants count and boost every frame.
    engine::input::LoadScriptText(world, R"([
        {"frame": 1, "gamepadAxis": "RightX", "value": 1}, {"frame": 1, "gamepadAxis": "RightY", "value": -1},
        {"frame": 1, "gamepadAxis": "LeftY", "value": 1}, {"frame": 1, "joystick": [0.5, 0.5]}])",
                                  "bench.json", error);
    // The scripted input is all stamped frame 1, so it is run through here, and what the first
    // frames allocate stays out of the count taken below.
    for (int i = 0; i < 5; ++i)
        world.Frame(1.f / 60);
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        world.Frame(1.f / 60);
    // The total is divided by the iteration count, so runs of different length compare: 120
    // allocations over 60 frames report 2.
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InputControllerFrame)->Unit(benchmark::kMicrosecond);

// Writes six integer and seven float keys. It takes the base class so that the in-memory store and
// the file store get the same contents. The save benchmark sets MusicVolume to the same 0.5 again,
// so the two values must be changed together.
void FillStore(engine::prefs::Preferences& p) {
    for (const char* k :
         {"DifficultyNormalMode", "DifficultyDarkMode", "ExtraLocks", "Attempts", "RateUs", "RateUsState"})
        p.SetInt(k, 1);
    for (const char* k : {"HorizontalLookSensitivityTouch", "VerticalLookSensitivityTouch",
                          "HorizontalSensitivityBoost", "VerticalSensitivityBoost",
                          "HorizontalSensitivityBoostAfter", "VerticalSensitivityBoostAfter", "MusicVolume"})
        p.SetFloat(k, 0.5f);
}

void BM_PrefsGetFloat(benchmark::State& state) {
    engine::prefs::Preferences prefs;
    FillStore(prefs);
    const uint64_t before = bench::AllocationCount();
    // DoNotOptimize keeps the compiler from dropping a read whose result is not used.
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.GetFloat("HorizontalLookSensitivityTouch"));
    state.counters["allocs_per_read"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PrefsGetFloat);

// Saving a store that changed nothing: no write, so no disk time.
void BM_PrefsSaveUnchanged(benchmark::State& state) {
    // The process id in the name keeps two benchmark processes running at once from sharing a
    // file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("horror-bench-prefs-" + std::to_string(::getpid()) + ".json");
    {
        // The block destroys the filling store before the second one opens the same file. Save is
        // not called here, so the second store finds these values only if the first writes them
        // out as it goes.
        engine::prefs::FileStore store(file);
        FillStore(store);
    }
    engine::prefs::FileStore store(file);
    for (auto _ : state) {
        store.SetFloat("MusicVolume", 0.5f); // the value it already holds
        store.Save();
    }
    // A plain total for the second store over the whole run, not an average per iteration; the
    // filling store's writes are not in it.
    state.counters["writes"] = static_cast<double>(store.writeCount());
    std::filesystem::remove(file);
}
BENCHMARK(BM_PrefsSaveUnchanged);

} // namespace
