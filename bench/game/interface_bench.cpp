// The interface of a round: one frame of the in-game screen with every HUD control showing, and
// opening and closing a view.
#include <benchmark/benchmark.h>

#include "bench/support/AllocCounter.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/core/bus/Messages.h"
#include "game/core/settings/SettingsManager.h"
#include "game/player/Player.h"
#include "game/scene/GameplayDirector.h"
#include "game/ui/Frontend.h"
#include "game/ui/InGameScreen.h"
#include "game/ui/PauseViews.h"
#include "game/ui/RoundViews.h"
#include "game/world/InteractiveObject.h"

namespace {

constexpr float kFrame = 0.02f;

struct Round {
    engine::World world{{.contentDir = HORROR_CONTENT_DIR}};
    GameplayDirector* director = nullptr;
    Frontend* frontend = nullptr;
    InGameScreen* screen = nullptr;
    bool ok = false;

    Round() {
        SettingsManager::ResetForTests();
        if (!world.scenes().LoadNow("House")) return;
        director = world.FindObjectOfType<GameplayDirector>(true);
        frontend = world.FindObjectOfType<Frontend>(true);
        screen = world.FindObjectOfType<InGameScreen>(true);
        for (int i = 0; i < 300 && director && !director->IsGameRunning; ++i)
            world.Frame(kFrame);
        ok = director && frontend && screen && director->IsGameRunning;
    }
    ~Round() { SettingsManager::ResetForTests(); }

    // Every control on screen: an object in reach, an item held, a weapon drawn, a message.
    void ShowEverything() {
        Messages* bus = Messages::In(world);
        std::vector<InteractiveObject*> objects;
        world.FindObjectsOfType<InteractiveObject>(objects, true);
        Player* player = director->GetPlayer();
        if (!objects.empty()) bus->Send(MessageID::InteractiveObject::Enter, objects.front(), player);
        bus->Send(MessageID::Player::ItemTaken, nullptr, objects.empty() ? nullptr : objects.front());
        bus->Send(MessageID::Weapon::Armed, nullptr);
        bus->Send(MessageID::Enemy::KnockedDown, nullptr, 30);
        world.Frame(kFrame);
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
    int shown = 0;
    for (GUIBehaviour* b : r.frontend->Behaviours())
        shown += b->isActiveAndEnabled();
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

// The same frame with the whole world stepped, for scale.
void BM_InGameScreenWorldFrame(benchmark::State& state) {
    Round r;
    if (!r.ok) {
        state.SkipWithError("the round did not start");
        return;
    }
    r.ShowEverything();
    for (auto _ : state)
        r.world.Frame(kFrame);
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
