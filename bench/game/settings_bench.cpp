/*
 * Measures what one settings read costs, in time and in heap allocations, against a world whose
 * preferences were filled beforehand. All the setters run before the timed loop, so the loop does
 * nothing but read. The allocation count taken over the loop is divided by the number of reads and
 * reported as a counter.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/world/World.h"
#include "engine/prefs/Preferences.h"
#include "game/core/settings/UserSettings.h"
#include "support/AllocCounter.h"

using namespace game;

// A store holding every key, as after a few runs of the game; reads never touch the disk.
static void BM_UserSettingsRead(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    world.SetPreferences(std::make_unique<engine::prefs::Preferences>());
    UserSettings::SetGameMode(world, EGameMode::Normal);
    UserSettings::ResetDifficulties(world);
    UserSettings::SetExtraLocks(world, true);
    UserSettings::SetLookSensitivity(world, {20, 18});
    UserSettings::SetSensitivityBoost(world, {3, 2});
    UserSettings::SetSensitivityBoostAfter(world, {0.4f, 0.6f});
    UserSettings::SetMusicVolume(world, 0.7f);
    UserSettings::SetAttempts(world, 12);
    UserSettings::SetRateUsAttemptsLimit(world, 10);

    const bench::AllocScope allocs;
    int reads = 0;
    for (auto _ : state) {
        // One setting per iteration, cycling through the kinds of read.
        switch (reads++ & 3) {
        // The low two bits of the count choose the branch: reads 0 to 3 take the four in turn and
        // read 4 is back here.
        case 0:
            benchmark::DoNotOptimize(UserSettings::GetMusicVolume(world));
            break;
        case 1:
            benchmark::DoNotOptimize(UserSettings::GetDifficulty(world));
            break;
        case 2:
            benchmark::DoNotOptimize(UserSettings::GetLookSensitivity(world).x);
            break;
        default:
            benchmark::DoNotOptimize(UserSettings::GetRateUsState(world));
            break;
        }
    }
    // The test on reads avoids dividing by zero; 250 allocations over 1000 reads report 0.25.
    state.counters["allocs_per_read"] = reads ? static_cast<double>(allocs.Stop()) / reads : 0;
    UserSettings::SetGameMode(world, EGameMode::NotSet);
}
BENCHMARK(BM_UserSettingsRead);
