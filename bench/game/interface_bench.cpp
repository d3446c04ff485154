// The interface of a round: one frame of the in-game screen with every HUD control showing, and
// opening and closing a view.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/AllocCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/world/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"
#include "game/round/TrapsManager.h"
#include "game/core/bus/Messages.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"
#include "game/ui/Frontend.h"
#include "game/ui/HUDWorldControls.h"
#include "game/ui/InGameScreen.h"
#include "game/ui/PauseViews.h"
#include "game/ui/RoundViews.h"
#include "game/world/HidingPlace.h"
#include "game/world/InteractiveObject.h"
#include "game/world/Traps.h"

using namespace game;

namespace {

constexpr float kFrame = 0.02f;

struct Round {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameplayDirector* director = nullptr;
    Frontend* frontend = nullptr;
    InGameScreen* screen = nullptr;
    bool ok = false;

    Round() {
        if (!world.scenes().LoadNow("House")) return;
        director = world.FindObjectOfType<GameplayDirector>(true);
        frontend = world.FindObjectOfType<Frontend>(true);
        screen = world.FindObjectOfType<InGameScreen>(true);
        for (int i = 0; i < 300 && director && !director->IsGameRunning; ++i)
            world.Frame(kFrame);
        ok = director && frontend && screen && director->IsGameRunning;
    }

    // Every control on screen: an object in reach, an item held, a weapon drawn, a message, a
    // hiding place around the player and a trap to disarm.
    void ShowEverything() {
        Messages* bus = Messages::In(world);
        std::vector<InteractiveObject*> objects;
        world.FindObjectsOfType<InteractiveObject>(objects, true);
        Player* player = director->GetPlayer();
        if (!objects.empty()) bus->Send(MessageID::InteractiveObject::Enter, objects.front(), player);
        bus->Send(MessageID::Player::ItemTaken, nullptr, objects.empty() ? nullptr : objects.front());
        bus->Send(MessageID::Weapon::Armed, nullptr);
        bus->Send(MessageID::Enemy::KnockedDown, nullptr, 30);
        AddHidingPlace(*player);
        // Beside the player, so it holds nobody and the hide control keeps its button.
        if (Trap* trap = AddTrap(player->Position() + engine::Vec3(3, 0, 0)))
            bus->Send(MessageID::Trap::Triggered, trap);
        world.Frame(kFrame);
    }
    // One of the level's traps, or one made here when the level has no trap template.
    Trap* AddTrap(const engine::Vec3& at) {
        if (TrapsManager* traps = director->GetTrapsManager())
            if (Trap* trap = traps->SpawnTrap(at)) return trap;
        engine::GameObject* go = world.CreateObject("BenchTrap");
        go->SetActive(false);
        go->transform().SetPosition(at);
        go->AddComponent<engine::audio::AudioSource>();
        auto* body = go->AddComponent<engine::physics::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* jaws = go->AddComponent<engine::physics::SphereCollider>();
        jaws->SetRadius(0.35f);
        jaws->SetTrigger(true);
        auto* trap = go->AddComponent<Trap>();
        trap->Initialize(director);
        trap->Spawn();
        return trap;
    }
    // A wardrobe's volume around the player: the physics step finds the player in it and the
    // hide control comes up as it does in play.
    void AddHidingPlace(Player& player) {
        engine::GameObject* go = world.CreateObject("BenchHidingPlace");
        go->transform().SetPosition(player.Position());
        auto* body = go->AddComponent<engine::physics::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        auto* volume = go->AddComponent<engine::physics::SphereCollider>();
        volume->SetRadius(1.5f);
        volume->SetTrigger(true);
        go->AddComponent<HidingPlace>()->Initialize(director);
    }
    // Still a round with every control up: nobody caught, the hiding place offered, the trap set.
    bool EverythingShown() const {
        const Player* player = director ? director->GetPlayer() : nullptr;
        const HUDHideControl* hide =
            frontend ? frontend->GetComponentInChildren<HUDHideControl>(true) : nullptr;
        const HUDTrapEscapeControl* trap =
            frontend ? frontend->GetComponentInChildren<HUDTrapEscapeControl>(true) : nullptr;
        return ok && director->IsGameRunning && player && !player->IsParalyzed && hide &&
               hide->isActiveAndEnabled() && hide->GetHidingPlace() && trap && trap->isActiveAndEnabled();
    }
    int ShownControls() const {
        int shown = 0;
        for (GUIBehaviour* b : frontend->Behaviours())
            shown += b->isActiveAndEnabled();
        return shown;
    }
    // What the engine runs for the interface in one frame: the screen and every shown piece.
    void InterfaceFrame() {
        screen->OnUpdate();
        for (GUIBehaviour* b : frontend->Behaviours())
            if (b->isActiveAndEnabled()) b->OnUpdate();
    }
};

void BM_InGameScreenFrame(benchmark::State& state) {
    Round r;
    if (!r.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    r.ShowEverything();
    if (!r.EverythingShown()) {
        state.SkipWithError("not every control came up");
        return;
    }
    const int shown = r.ShownControls();
    for (int i = 0; i < 10; ++i)
        r.InterfaceFrame();
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state)
        r.InterfaceFrame();
    state.counters["shown_controls"] = shown;
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InGameScreenFrame);

// A whole frame of a round with every control up: physics, the enemy, the director and the
// interface. The enemy hunts the player meanwhile; once it has caught it (or the trap is gone) a
// fresh round is set up with the clock stopped, so every frame timed is one of play.
void BM_InGameScreenWorldFrame(benchmark::State& state) {
    auto r = std::make_unique<Round>();
    if (!r->ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    r->ShowEverything();
    if (!r->EverythingShown()) {
        state.SkipWithError("not every control came up");
        return;
    }
    const int shown = r->ShownControls();
    int rounds = 1;
    uint64_t setUpAllocations = 0;
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        if (!r->EverythingShown()) {
            state.PauseTiming();
            const uint64_t start = bench::AllocationCount();
            r.reset();
            r = std::make_unique<Round>();
            if (r->ok) r->ShowEverything();
            ++rounds;
            setUpAllocations += bench::AllocationCount() - start;
            state.ResumeTiming();
            if (!r->ok) {
                state.SkipWithError("the round did not start again");
                break;
            }
        }
        r->world.Frame(kFrame);
    }
    state.counters["shown_controls"] = shown;
    state.counters["rounds"] = rounds;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before - setUpAllocations) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InGameScreenWorldFrame);

// Opening the pause menu over the round and closing it again: one open and one close.
void BM_ViewOpenClose(benchmark::State& state) {
    Round r;
    if (!r.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        r.frontend->Show<PauseView>();
        r.frontend->Pop();
    }
    const uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        r.frontend->Show<PauseView>();
        r.frontend->Pop();
    }
    state.counters["allocs_per_open_close"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ViewOpenClose);

// A fading view: the respawn banner, whose opening formats its text.
void BM_FadingViewOpenClose(benchmark::State& state) {
    Round r;
    if (!r.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    int found = 0;
    for (auto _ : state) {
        found += r.frontend->Show<RespawnView>() != nullptr;
        r.frontend->CloseAllViews();
    }
    state.counters["opened"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FadingViewOpenClose);

} // namespace
