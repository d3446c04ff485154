/*
 * Times the two halves of text handling: looking up ids in a language that is already loaded, and
 * loading a language from disk. The lookup reads the game's own content, while the load writes two
 * small resources to a temporary directory and points a world at it, so its cost does not change
 * with the shipped texts.
 */
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/world/World.h"
#include "game/core/text/LocalizationManager.h"

using namespace game;

static void BM_LocalizationGetText(benchmark::State& state) {
    engine::World world({.contentDir = HORROR_CONTENT_DIR});
    LocalizationManager& texts = LocalizationManager::Of(world);
    texts.Load("de");
    // Known ids, and a few unknown ones, in the order a screen would ask for them.
    const std::vector<int> ids = {1, 2, 3, 101, 102, 201, 301, 401, 501, 601, 801, 825, 901, 0, 4000};
    size_t i = 0, total = 0;
    for (auto _ : state) {
        const std::string& t = texts.GetText(ids[i]);
        benchmark::DoNotOptimize(t.data());
        total += t.size();
        // Wraps without a division in the timed loop: with 15 ids, index 14 is followed by 0.
        if (++i == ids.size()) i = 0;
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_LocalizationGetText);

// Each iteration reads and parses a 300-line resource from disk.
static void BM_LocalizationLoad300(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("horror-bench-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources/Texts");
    for (const char* lang : {"aa", "bb"}) {
        std::ofstream out(dir / "Resources/Texts" / (std::string(lang) + ".txt"), std::ios::binary);
        for (int id = 1; id <= 300; ++id)
            out << id << " Text number " << id << " of the " << lang
                << " resource, with a few more words.\r\n";
    }
    {
        // The block ends the world before its content directory is deleted.
        engine::World world({.contentDir = dir});
        LocalizationManager& texts = LocalizationManager::Of(world);
        bool flip = false;
        for (auto _ : state) {
            // Alternating, since loading the language already loaded does nothing.
            texts.Load(flip ? "aa" : "bb");
            // The first pass loads bb, the second aa, and so on.
            flip = !flip;
            benchmark::DoNotOptimize(texts.textCount());
        }
        // Checks the last load only, after the timing.
        if (texts.textCount() != 300) state.SkipWithError("the resource did not load");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalizationLoad300)->Unit(benchmark::kMicrosecond);
