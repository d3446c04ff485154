// A frame of a round the bot plays on its hunting level (the enemy patrolling, the bot walking,
// hiding and opening doors), with the bot's own share of the frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/AllocCounter.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "game/bot/Bot.h"
#include "game/core/settings/SettingsManager.h"
#include "game/scene/GameplayDirector.h"

namespace {

constexpr float kFrame = 0.02f;

class Timed final : public engine::input::Backend {
public:
    explicit Timed(engine::World& world, const BotPlan& plan) : m_Bot(world, plan) {}
    void Poll(engine::input::Input& input, long frame, double realTime) override {
        const auto t0 = std::chrono::steady_clock::now();
        m_Bot.Poll(input, frame, realTime);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double seconds = 0;

private:
    Bot m_Bot;
};

void BM_BotRoundFrame(benchmark::State& state) {
    SettingsManager::ForgetLoaded();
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
    SettingsManager::ForgetLoaded();
}
BENCHMARK(BM_BotRoundFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

} // namespace
