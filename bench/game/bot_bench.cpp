// A frame of a round the bot plays on its hunting level (the enemy patrolling, the bot walking,
// hiding and opening doors), with the bot's own share of the frame; and the allocations of a
// frame of steady play in the House, counted inside the round only.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/AllocCounter.h"
#include "engine/world/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/bot/Bot.h"
#include "game/player/Player.h"
#include "game/round/GameplayDirector.h"

#include <execinfo.h>

using namespace game;
namespace bench {
extern bool g_TraceAllocs;
}
namespace {

constexpr float kFrame = 0.02f;

class Timed final : public engine::input::Backend {
public:
    explicit Timed(engine::World& world, const BotPlan& plan) : m_Bot(world, plan) {}
    void Poll(engine::input::Input& input, long frame, double realTime) override {
        const uint64_t a0 = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        m_Bot.Poll(input, frame, realTime);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocations += bench::AllocationCount() - a0;
    }
    double seconds = 0;
    uint64_t allocations = 0;

private:
    Bot m_Bot;
};

void BM_BotRoundFrame(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = 5});
    // The round leads back to the start screen, whose menus lead here again.
    world.scenes().SetStandIn("House", "BotHunt");
    BotPlan plan;
    plan.difficulty = EDifficulty::Normal;
    auto backend = std::make_unique<Timed>(world, plan);
    Timed* timed = backend.get();
    world.input().SetBackend(std::move(backend));
    std::string error;
    if (!world.scenes().LoadNow("StartScreen", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 1500; ++i) // through the menus and well into the round
        world.Frame(kFrame);
    timed->seconds = 0;
    const uint64_t before = bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Frame(kFrame);
    const double all = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["bot_share_percent"] = all > 0 ? 100.0 * timed->seconds / all : 0.0;
    state.counters["bot_us_per_frame"] = 1e6 * timed->seconds / static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_BotRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Easy in the House, touch (0) or gamepad (1): frames are counted only while the round runs and
// the player lives, so the menus, the loading, a death with its respawn and the round's end stay
// out of the steady figure; a death's own allocations are given apart.
void BM_BotHouseRoundFrame(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR, .seed = 3});
    BotPlan plan;
    plan.difficulty = EDifficulty::Easy;
    plan.gamepad = state.range(0) != 0;
    plan.seed = 3;
    if (plan.gamepad) world.platform().SetController("gamepad");
    auto backend = std::make_unique<Timed>(world, plan);
    Timed* timed = backend.get();
    world.input().SetBackend(std::move(backend));
    std::string error;
    if (!world.scenes().LoadNow(plan.gamepad ? "NintendoStartScene" : "StartScreen", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const GameplayDirector* director = nullptr;
    const Player* player = nullptr;
    // Looked up only when the round changed: a search itself allocates.
    auto inRound = [&] {
        if (!director || !director->gameObject().activeInHierarchy()) {
            director = world.FindObjectOfType<GameplayDirector>();
            player = director ? director->GetPlayer() : nullptr;
        }
        return director && director->IsGameRunning && !director->IsRoundOver();
    };
    auto alive = [&] { return player && player->gameObject().activeInHierarchy() && player->Health() > 0; };
    // Through the menus and the loading, then a few seconds in, past the round's first set-up.
    for (int i = 0; i < 20000 && !inRound(); ++i)
        world.Frame(kFrame);
    for (int i = 0; i < 250; ++i)
        world.Frame(kFrame);
    if (!inRound()) {
        state.SkipWithError("the round did not start");
        return;
    }
    uint64_t steadyAllocations = 0, botAllocations = 0, otherAllocations = 0;
    long steady = 0, deaths = 0;
    double all = 0, bot = 0;
    for (auto _ : state) {
        const bool running = inRound();
        const bool living = running && alive();
        const double botBefore = timed->seconds;
        const uint64_t botAllocsBefore = timed->allocations;
        const uint64_t before = bench::AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const uint64_t made = bench::AllocationCount() - before;
        if (!running) continue;
        if (!living || !alive()) {
            // A death (and its wait for the respawn) is an event, not steady play.
            if (living) ++deaths;
            otherAllocations += made;
            continue;
        }
        all += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        steadyAllocations += made;
        bot += timed->seconds - botBefore;
        botAllocations += timed->allocations - botAllocsBefore;
        ++steady;
    }
    const double frames = static_cast<double>(std::max(steady, 1L));
    state.counters["steady_frames"] = static_cast<double>(steady);
    state.counters["bot_share_percent"] = all > 0 ? 100.0 * bot / all : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocations) / frames;
    state.counters["bot_allocs_per_frame"] = static_cast<double>(botAllocations) / frames;
    state.counters["deaths"] = static_cast<double>(deaths);
    state.counters["allocs_per_death"] =
        deaths ? static_cast<double>(otherAllocations) / static_cast<double>(deaths) : 0.0;
}
BENCHMARK(BM_BotHouseRoundFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(6000);

} // namespace
